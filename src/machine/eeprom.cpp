// Serial EEPROM: bits shifted in are collected as text and matched against
// the interface's command patterns; a read then shifts the cell out behind a
// leading dummy 0. The cells persist in the board's NVRAM file.
#include "machine/eeprom.h"

#include <algorithm>
#include <cstring>

#include "core/scheduling/cpuintrf.h"
#include "core/state.h"
#include "base/errorlog.h"
#include "base/fileio.h"
#include "base/ui_message.h"

EEPROMState eeprom;

const EEPROMInterface qsound_eeprom_interface = {7, 8, "0110", "0101", "0111", nullptr, nullptr, 0};
const EEPROMInterface cps1_eeprom_interface = {6, 16, "0110", "0101", "0111", nullptr, nullptr, 0};
const EEPROMInterface cps2_eeprom_interface = {6, 16, "0110", "0101", "0111", nullptr, nullptr, 0};
const EEPROMInterface eeprom_interface_93C46 = {6, 16, "*110", "*101", "*111", "*10000xxxx", "*10011xxxx", 0};

namespace {

// Status reads that answer busy after a reset.
constexpr int RESET_BUSY_READS = 5;

// Bytes of the device's contents, or -1 when the interface does not fit the
// cell memory. Cells are 8 or 16 bits wide; another width has no storage form.
int eeprom_bytes(const EEPROMInterface *intf)
{
    if (intf->address_bits < 0 || intf->address_bits > 16 || (intf->data_bits != 8 && intf->data_bits != 16))
        return -1;
    const uint64_t bytes = (uint64_t(intf->data_bits) << intf->address_bits) / 8;
    return bytes > EEPROM_MEMORY_SIZE ? -1 : int(bytes);
}

// Does the first len characters of the buffer match the pattern?
bool command_match(const char *buf, const char *cmd, int len)
{
    if (!cmd || len == 0)
        return false;
    while (len > 0) {
        const char b = *buf, c = *cmd;
        if (b == 0 || c == 0)
            return b == c;
        switch (c) {
        case '0':
        case '1':
            if (b != c)
                return false;
            [[fallthrough]];
        case 'x':
        case 'X':
            buf++;
            len--;
            cmd++;
            break;
        case '*': {
            const char next = cmd[1];
            if (next != '0' && next != '1')
                return false;
            if (b == next)
                cmd++;
            else {
                buf++;
                len--;
            }
            break;
        }
        default:  // no interface uses another character: it matches nothing
            return false;
        }
    }
    return *cmd == 0;
}

// The value of count bits of the buffer from position first, most significant first.
int buffer_bits(const char *buf, int first, int count)
{
    int v = 0;
    for (int i = 0; i < count; i++)
        v = (v << 1) | (buf[first + i] == '1');
    return v;
}

int read_cell(int address)
{
    if (eeprom.intf->data_bits == 16)
        return (eeprom.data[2 * address] << 8) | eeprom.data[2 * address + 1];
    return eeprom.data[address];
}

void write_cell(int address, int value)
{
    if (eeprom.intf->data_bits == 16) {
        eeprom.data[2 * address] = uint8_t(value >> 8);
        eeprom.data[2 * address + 1] = uint8_t(value);
    } else
        eeprom.data[address] = uint8_t(value);
}

void clear_buffer()
{
    eeprom.serial_count = 0;
    eeprom.serial_buffer[0] = 0;
}

void shift_in(int bit)
{
    const EEPROMInterface *intf = eeprom.intf;
    char *buf = reinterpret_cast<char *>(eeprom.serial_buffer);
    if (eeprom.serial_count >= EEPROM_SERIAL_BUFFER_LENGTH - 1) {
        errorlog_write("error: EEPROM serial buffer overflow\n");
        return;
    }
    buf[eeprom.serial_count++] = bit ? '1' : '0';
    buf[eeprom.serial_count] = 0;

    const int n = eeprom.serial_count, ab = intf->address_bits, db = intf->data_bits;
    if (n > ab && command_match(buf, intf->cmd_read, n - ab)) {
        const int address = buffer_bits(buf, n - ab, ab);
        eeprom.data_bits = read_cell(address);
        eeprom.read_address = address;
        eeprom.clock_count = 0;
        eeprom.sending = 1;
        clear_buffer();
        errorlog_write("EEPROM read %04x from address %02x\n", eeprom.data_bits, address);
    } else if (n > ab && command_match(buf, intf->cmd_erase, n - ab)) {
        const int address = buffer_bits(buf, n - ab, ab);
        errorlog_write("EEPROM erase address %02x\n", address);
        if (eeprom.locked)
            errorlog_write("Error: EEPROM is locked\n");
        else
            write_cell(address, 0);
        clear_buffer();
    } else if (n > ab + db && command_match(buf, intf->cmd_write, n - ab - db)) {
        const int address = buffer_bits(buf, n - ab - db, ab);
        const int value = buffer_bits(buf, n - db, db);
        errorlog_write("EEPROM write %04x to address %02x\n", value, address);
        if (eeprom.locked)
            errorlog_write("Error: EEPROM is locked\n");
        else
            write_cell(address, value);
        clear_buffer();
    } else if (command_match(buf, intf->cmd_lock, n)) {
        errorlog_write("EEPROM lock\n");
        eeprom.locked = 1;
        clear_buffer();
    } else if (command_match(buf, intf->cmd_unlock, n)) {
        errorlog_write("EEPROM unlock\n");
        eeprom.locked = 0;
        clear_buffer();
    }
}

// A state file may hold any count or address: each is kept to what the
// device can hold, so that no clocked bit is stored outside the serial
// buffer, which then reads as text up to its count, and no read leaves the
// cells. Past a cell's last bit every clock count behaves alike; no reset
// keeps the device busy for more reads than it does.
void eeprom_postload()
{
    const EEPROMInterface *intf = eeprom.intf;
    if (!intf)
        return;
    eeprom.serial_count = std::clamp(eeprom.serial_count, 0, EEPROM_SERIAL_BUFFER_LENGTH - 1);
    eeprom.serial_buffer[eeprom.serial_count] = 0;
    eeprom.clock_count = std::clamp(eeprom.clock_count, 0, intf->data_bits + 1);
    eeprom.read_address &= (1 << intf->address_bits) - 1;
    eeprom.reset_delay = std::clamp(eeprom.reset_delay, 0, RESET_BUSY_READS);
}

}  // namespace

void EEPROM_init(const EEPROMInterface *interface)
{
    // An interface larger than the cell memory is refused and none is kept,
    // so no later access can reach past the cells.
    if (!interface || eeprom_bytes(interface) < 0) {
        eeprom.intf = nullptr;
        ui_show_message("EEPROM larger than eeprom allows");
        return;
    }
    eeprom.intf = interface;
    memset(eeprom.data, 0xff, sizeof eeprom.data);
    clear_buffer();
    eeprom.latch = 0;
    eeprom.reset_line = LINE_ASSERT;
    eeprom.clock_line = LINE_ASSERT;
    eeprom.read_address = 0;
    eeprom.sending = 0;
    eeprom.locked = interface->cmd_unlock != nullptr;

    state_save_register_uint8("eeprom", 0, "data", eeprom.data, EEPROM_MEMORY_SIZE);
    state_save_register_uint8("eeprom", 0, "serial buffer", eeprom.serial_buffer, EEPROM_SERIAL_BUFFER_LENGTH);
    state_save_register_int("eeprom", 0, "clock line", &eeprom.clock_line);
    state_save_register_int("eeprom", 0, "reset line", &eeprom.reset_line);
    state_save_register_int("eeprom", 0, "locked", &eeprom.locked);
    state_save_register_int("eeprom", 0, "serial count", &eeprom.serial_count);
    state_save_register_int("eeprom", 0, "latch", &eeprom.latch);
    state_save_register_int("eeprom", 0, "reset delay", &eeprom.reset_delay);
    state_save_register_int("eeprom", 0, "clock count", &eeprom.clock_count);
    state_save_register_int("eeprom", 0, "data bits", &eeprom.data_bits);
    state_save_register_int("eeprom", 0, "address", &eeprom.read_address);
    if (!state_save_postload_registered(eeprom_postload))
        state_save_register_func_postload(eeprom_postload);
}

void EEPROM_write_bit(int bit) { eeprom.latch = bit ? 1 : 0; }

int EEPROM_read_bit()
{
    if (eeprom.sending && eeprom.intf)
        return (unsigned(eeprom.data_bits) >> eeprom.intf->data_bits) & 1;
    if (eeprom.reset_delay > 0) {
        eeprom.reset_delay--;  // still busy after the reset
        return 0;
    }
    return 1;
}

void EEPROM_set_clock_line(int state)
{
    const bool edge = state == LINE_PULSE || (eeprom.clock_line == LINE_CLEAR && state != LINE_CLEAR);
    if (edge && eeprom.reset_line == LINE_CLEAR && eeprom.intf) {
        if (eeprom.sending) {
            const EEPROMInterface *intf = eeprom.intf;
            if (eeprom.clock_count == intf->data_bits && intf->enable_multi_read) {
                eeprom.read_address = (eeprom.read_address + 1) & ((1 << intf->address_bits) - 1);
                eeprom.data_bits = read_cell(eeprom.read_address);
                eeprom.clock_count = 0;
                errorlog_write("EEPROM read %04x from address %02x\n", eeprom.data_bits, eeprom.read_address);
            }
            // Ones follow the cell's bits out of the register.
            eeprom.data_bits = int((unsigned(eeprom.data_bits) << 1) | 1);
            eeprom.clock_count++;
        } else
            shift_in(eeprom.latch);
    }
    eeprom.clock_line = state != LINE_CLEAR ? LINE_ASSERT : LINE_CLEAR;
}

void EEPROM_set_reset_line(int state)
{
    eeprom.reset_line = state != LINE_CLEAR ? LINE_ASSERT : LINE_CLEAR;
    if (eeprom.reset_line != LINE_CLEAR) {
        if (eeprom.serial_count)
            errorlog_write("EEPROM reset, buffer = %s\n", reinterpret_cast<const char *>(eeprom.serial_buffer));
        clear_buffer();
        eeprom.sending = 0;
        eeprom.reset_delay = RESET_BUSY_READS;
    }
}

void EEPROM_load(FakeFileHandle *file)
{
    if (eeprom.intf)
        osd_fread(file, eeprom.data, eeprom_bytes(eeprom.intf));
}

void EEPROM_save(FakeFileHandle *file)
{
    if (eeprom.intf)
        osd_fwrite(file, eeprom.data, eeprom_bytes(eeprom.intf));
}

void EEPROM_set_data(const uint8_t *data, int length)
{
    if (length > EEPROM_MEMORY_SIZE)
        length = EEPROM_MEMORY_SIZE;
    if (length > 0)
        memcpy(eeprom.data, data, size_t(length));
}

void EEPROM_nvram(const EEPROMInterface *interface, FakeFileHandle *file, int32_t read_or_write)
{
    if (read_or_write)
        EEPROM_save(file);
    else {
        EEPROM_init(interface);
        if (file)
            EEPROM_load(file);
    }
}

void nvram_handler_93C46(FakeFileHandle *file, int32_t read_or_write)
{
    EEPROM_nvram(&eeprom_interface_93C46, file, read_or_write);
}
