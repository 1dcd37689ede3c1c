// Serial EEPROM: the game clocks command bits in on one line and reads data
// bits out on another. Command patterns, address and data widths come from an
// EEPROMInterface record, so one device serves every board; one per machine.
#pragma once
#include <cstdint>

struct FakeFileHandle;

struct EEPROMInterface {
    int address_bits;       // the device holds 2^address_bits cells
    int data_bits;          // 8 or 16 bits per cell
    // Command patterns, null when the device lacks the command: '0' and '1'
    // match that bit, 'x' or 'X' any bit, '*' before a '0' or '1' lets any
    // number of bits pass before that bit.
    const char *cmd_read;
    const char *cmd_write;
    const char *cmd_erase;
    const char *cmd_lock;
    const char *cmd_unlock;
    int enable_multi_read;  // after a cell's bits, further clocks send the next cell
};

inline constexpr int EEPROM_MEMORY_SIZE = 1024;
inline constexpr int EEPROM_SERIAL_BUFFER_LENGTH = 40;  // 39 bits and a terminating zero

struct EEPROMState {
    const EEPROMInterface *intf;   // null until a valid interface is set up
    uint8_t data[EEPROM_MEMORY_SIZE];  // 16-bit cells stored high byte first
    uint8_t serial_buffer[EEPROM_SERIAL_BUFFER_LENGTH];
    int serial_count;
    int latch;          // the data-in line
    int clock_line;
    int reset_line;
    int sending;        // not saved: a read in progress is lost with a state load
    int locked;
    int reset_delay;    // reads that answer busy (0) after a reset
    int clock_count;
    int data_bits;      // the output shift register
    int read_address;
};

extern EEPROMState eeprom;

extern const EEPROMInterface qsound_eeprom_interface;
extern const EEPROMInterface cps1_eeprom_interface;
extern const EEPROMInterface cps2_eeprom_interface;
extern const EEPROMInterface eeprom_interface_93C46;

void EEPROM_init(const EEPROMInterface *interface);
void EEPROM_write_bit(int bit);
int EEPROM_read_bit();
void EEPROM_set_clock_line(int state);
void EEPROM_set_reset_line(int state);
void EEPROM_load(FakeFileHandle *file);
void EEPROM_save(FakeFileHandle *file);
void EEPROM_set_data(const uint8_t *data, int length);

// What a board's NVRAM handler does with its EEPROM: at the end of the run
// the cells go to the file; at the start the device is set up from the
// interface and filled from the file when there is one.
void EEPROM_nvram(const EEPROMInterface *interface, FakeFileHandle *file, int32_t read_or_write);

// The NVRAM handler of a board with a 93C46 (no board of this system names it).
void nvram_handler_93C46(FakeFileHandle *file, int32_t read_or_write);
