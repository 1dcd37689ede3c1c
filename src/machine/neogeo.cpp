// The Neo-Geo board's machine side: the driver initialisation (banks, the BIOS
// patches, per-game fixes), the reset of every run, SRAM with its write lock,
// the memory card and its files, and the NVRAM handler that keeps both.
#include "machine/neogeo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>
#include <vector>

#include "base/errorlog.h"
#include "base/fileio.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuintrf.h"
#include "core/scheduling/irq.h"
#include "core/state.h"
#include "machine/calendar.h"
#include "sound/mixer.h"

NeoGeoBoardState neogeo_board;
uint16_t *neogeo_ram;
uint16_t *neogeo_sram;
uint8_t *neogeo_memcard;
uint8_t *neogeo_z80_ram;
time_t (*neogeo_clock)() = [] { return std::time(nullptr); };

YM2610Interface neogeo_ym2610_interface = {
    .ssg = {.num = 1, .clock = 8000000, .ssg_mixing_level = {0x80f}, .port_a_read = {}, .port_b_read = {},
            .port_a_write = {}, .port_b_write = {}, .irq_handler = {neogeo_sound_irq}},
    .deltat_region = {REGION_SOUND2},
    .adpcma_region = {REGION_SOUND1},
    .fm_mixing_level = {0x2640164},
};

namespace {

// The 68000's work RAM and the card buffer live for the whole process: a
// run's driver initialisation clears them again. The work RAM lies behind a
// bank of the 68000's map, so it carries the memory system's guard bytes.
std::vector<uint16_t> work_ram((NEOGEO_RAM_BYTES + MEMORY_GUARD_BYTES) / 2);
std::vector<uint8_t> card(NEOGEO_MEMCARD_BYTES);

uint16_t &region_word(int region, uint32_t byte_offset)
{
    return reinterpret_cast<uint16_t *>(memory_region(region))[byte_offset / 2];
}

// The BIOS patches of the two BIOS variants: the word the variant is told by,
// then (byte offset, value) pairs.
struct BiosPatch {
    uint32_t offset;
    uint16_t value;
};
constexpr BiosPatch bios_patch_a[] = {
    {0x11b00, 0x4e71}, {0x11b02, 0x4e71},                     // skip the ROM check
    {0x11b16, 0x4ef9}, {0x11b18, 0x00c1}, {0x11b1a, 0x1b6a},  // jmp past the calendar test
    {0x11c14, 0x4e71}, {0x11c16, 0x4e71}, {0x11c1c, 0x4e71},
    {0x11c1e, 0x4e71}, {0x11c62, 0x4e71}, {0x11c64, 0x4e71},
};
constexpr BiosPatch bios_patch_b[] = {
    {0x10c2a, 0x4e71}, {0x10c2c, 0x4e71},
    {0x10c40, 0x4ef9}, {0x10c42, 0x00c1}, {0x10c44, 0x0c94},
    {0x10d3e, 0x4e71}, {0x10d40, 0x4e71}, {0x10d46, 0x4e71},
    {0x10d48, 0x4e71}, {0x10d8c, 0x4e71}, {0x10d8e, 0x4e71},
};

void patch_bios()
{
    if (memory_region_length(REGION_USER1) < 0x20000)
        return;
    const bool variant_a = region_word(REGION_USER1, 0x11b00) == 0x4eba;
    neogeo_board.bios_variant = variant_a ? 0 : 1;
    for (const BiosPatch &p : variant_a ? std::span<const BiosPatch>(bios_patch_a) : std::span<const BiosPatch>(bios_patch_b))
        region_word(REGION_USER1, p.offset) = p.value;
}

data16_t popbounc_workram_r(offs_t, data16_t)
{
    // The game waits on a flag the Z80 sets; without sound it never would.
    if (activecpu_get_reg(REG_PC) == 0x6b10)
        return 0;
    return neogeo_ram[0x4fbc / 2];
}

void game_specific_init()
{
    const char *name = Machine->gamedrv ? Machine->gamedrv->name : "";
    uint8_t *prog = memory_region(REGION_CPU1);
    if (!prog)
        return;
    if (!std::strcmp(name, "gururin")) {
        for (uint32_t o : {0x1328u, 0x132au, 0x132cu, 0x132eu})
            region_word(REGION_CPU1, o) = 0x4e71;
    } else if (!std::strcmp(name, "popbounc")) {
        if (Machine->sample_rate == 0)
            install_mem_read16_handler(0, 0x104fbc, 0x104fbd, popbounc_workram_r);
    } else if (!std::strcmp(name, "fatfury3")) {
        region_word(REGION_CPU1, 0) = 0x0010;
    }
}

constexpr int to_bcd(int v) { return ((v / 10) << 4) | (v % 10); }

// The offsets a bank can show are its start value and every value its
// bank-switch handler can write: for the program bank 0 when the program has
// no more than its fixed megabyte, else the second megabyte and every later
// one that lies wholly inside the program.
bool legal_program_bank(int32_t offset, uint32_t length)
{
    constexpr int64_t bank = NEOGEO_PROGRAM_BANK_BYTES;
    if (length <= bank)
        return offset == 0;
    return offset == bank || (offset > bank && offset <= 8 * bank && offset % bank == 0 && offset + bank <= length);
}

// For a sound CPU window: its start offset, or a whole window inside the
// sound program on its own alignment.
bool legal_z80_bank(const NeoGeoZ80Window &w, int32_t offset, uint32_t length)
{
    return offset == w.start ||
           (offset >= 0 && (uint32_t(offset) & ~w.mask) == 0 && int64_t(offset) + w.size <= length);
}

// A loaded offset outside the bank's legal set is refused: the entry keeps
// the offset the bank showed before the load.
int32_t loaded_bank_offset(const char *entry, int32_t loaded, bool legal, int bank, const uint8_t *region)
{
    if (legal)
        return loaded;
    const int32_t kept = int32_t(cpu_bankbase[bank] - region);
    errorlog_write("Error: save state refused its %s offset %08x for bank %d, the bank stays at %08x\n", entry,
                   unsigned(loaded), bank, unsigned(kept));
    return kept;
}

void postload_banks()
{
    NeoGeoBoardState &b = neogeo_board;
    if (uint8_t *prog = memory_region(REGION_CPU1)) {
        const uint32_t length = memory_region_length(REGION_CPU1);
        b.program_bank =
            loaded_bank_offset("program bank", b.program_bank, legal_program_bank(b.program_bank, length), 4, prog);
        cpu_setbank(4, prog + b.program_bank);
    }
    if (uint8_t *z80 = memory_region(REGION_CPU2)) {
        const uint32_t length = memory_region_length(REGION_CPU2);
        for (int i = 0; i < 4; i++) {
            const NeoGeoZ80Window &w = neogeo_z80_windows[i];
            b.z80_bank[i] =
                loaded_bank_offset("z80 bank", b.z80_bank[i], legal_z80_bank(w, b.z80_bank[i], length), w.bank, z80);
            cpu_setbank(w.bank, z80 + b.z80_bank[i]);
        }
    }
}

FakeFileHandle *open_card(int number, int write)
{
    char name[16];
    std::snprintf(name, sizeof name, "MEMCARD.%03d", number);
    return osd_fopen(nullptr, name, OSD_FILETYPE_MEMCARD, write);
}

}  // namespace

void neogeo_update_interrupts()
{
    const int level = neogeo_board.irq2_pending ? 2 : neogeo_board.vblank_pending ? 1 : 0;
    if (level)
        cpu_set_irq_line(0, level, LINE_ASSERT);
    else
        cpu_set_irq_line(0, 7, LINE_CLEAR);
}

void neogeo_sound_irq(int state)
{
    cpu_set_irq_line(1, 0, state ? LINE_ASSERT : LINE_CLEAR);
}

void neogeo_register_state()
{
    NeoGeoBoardState &b = neogeo_board;
    struct Field {
        const char *name;
        int32_t *value;
        int count;
    };
    const Field fields[] = {
        {"sound pending", &b.sound_pending, 1},     {"sound reply", &b.sound_reply, 1},
        {"controller select", &b.controller_select, 1}, {"vblank pending", &b.vblank_pending, 1},
        {"irq2 pending", &b.irq2_pending, 1},       {"irq2 taken", &b.irq2_taken, 1},
        {"irq2 control", &b.irq2control, 1},        {"irq2 start", &b.irq2start, 1},
        {"raster line", &b.current_rasterline, 1},  {"scan line", &b.current_scanline, 1},
        {"control read", &b.control_read, 1},       {"raster enable", &b.raster_enable, 1},
        {"animation speed", &b.animation_speed, 1}, {"animation frames", &b.animation_frames, 1},
        {"animation counter", &b.animation_counter, 1}, {"program bank", &b.program_bank, 1},
        {"z80 banks", b.z80_bank, 4},               {"sram locked", &b.sram_locked, 1},
        {"memcard status", &b.memcard_status, 1},
    };
    for (const Field &f : fields)
        state_save_register_int32("neogeo", 0, f.name, f.value, f.count);
    state_save_register_uint32("neogeo", 0, "irq2 position", &b.irq2pos, 1);
    state_save_register_uint16("neogeo", 0, "ram", neogeo_ram, int(NEOGEO_RAM_BYTES / 2));
    state_save_register_uint8("neogeo", 0, "memcard", neogeo_memcard, int(NEOGEO_MEMCARD_BYTES));
    // The Z80's RAM keeps the entry the memory system gave it when it lay in
    // the sound program's region at 0xf800, so that older state files load.
    state_save_register_uint8("memory", 1, "0000f800-0000ffff", neogeo_z80_ram, int(NEOGEO_Z80_RAM_BYTES));
    state_save_register_func_postload(postload_banks);
}

void init_neogeo()
{
    const int deltat = memory_region(REGION_SOUND2) ? REGION_SOUND2 : REGION_SOUND1;
    errorlog_write("using memory region %d for Delta T samples\n", deltat);
    neogeo_ym2610_interface.deltat_region[0] = deltat;

    neogeo_board = NeoGeoBoardState{};
    neogeo_board.irq2start = NEOGEO_NO_IRQ2;
    neogeo_board.raster_enable = 1;
    neogeo_board.animation_speed = 4;

    std::fill(work_ram.begin(), work_ram.end(), 0);
    neogeo_ram = work_ram.data();
    cpu_setbank(1, neogeo_ram);
    cpu_setbank(3, memory_region(REGION_USER1));
    neogeo_board.program_bank =
        memory_region_length(REGION_CPU1) > NEOGEO_PROGRAM_BANK_BYTES ? int32_t(NEOGEO_PROGRAM_BANK_BYTES) : 0;
    cpu_setbank(4, memory_region(REGION_CPU1) + neogeo_board.program_bank);
    for (int i = 0; i < 4; i++)
        neogeo_board.z80_bank[i] = neogeo_z80_windows[i].start;
    if (uint8_t *z80 = memory_region(REGION_CPU2))
        for (const NeoGeoZ80Window &w : neogeo_z80_windows)
            cpu_setbank(w.bank, z80 + w.start);
    // The Z80's work RAM is a chip of its own, not the sound program's bytes
    // under 0xf800-0xffff, which the bank windows show. Its bank lets the Z80
    // read, write and run code there as in the rest of its memory; a block of
    // the memory system's, made zeroed for each run, it is known to the
    // Z80's fetches, which run code copied there straight from it.
    neogeo_z80_ram = memory_alloc_board_block(NEOGEO_Z80_RAM_BYTES);
    if (!neogeo_z80_ram) {
        std::printf("init_neogeo: no memory for the sound CPU's RAM\n");
        std::fflush(stdout);
        std::exit(1);
    }
    constexpr uint32_t z80_ram_end = NEOGEO_Z80_RAM_START + NEOGEO_Z80_RAM_BYTES - 1;
    install_mem_read_handler(1, NEOGEO_Z80_RAM_START, z80_ram_end, NEOGEO_Z80_RAM_BANK);
    install_mem_write_handler(1, NEOGEO_Z80_RAM_START, z80_ram_end, NEOGEO_Z80_RAM_BANK);
    cpu_setbank(NEOGEO_Z80_RAM_BANK, neogeo_z80_ram);

    std::fill(card.begin(), card.end(), 0);
    neogeo_memcard = card.data();
    neogeo_board.memcard_status = 0;
    neogeo_board.memcard_number = 0;

    patch_bios();
    game_specific_init();
    neogeo_register_state();
}

void neogeo_init_machine()
{
    std::fill(work_ram.begin(), work_ram.end(), 0);

    if (memory_region_length(REGION_USER1) >= 0x20000) {
        const uint16_t settings = readinputport(5);
        region_word(REGION_USER1, 0x400) = uint16_t((settings & 3) | ((settings & 4) ? 0x8000 : 0));
        if (neogeo_board.memcard_manager) {
            neogeo_board.memcard_manager = 0;
            region_word(REGION_USER1, 0x11b1a) = 0x500a;
        } else {
            region_word(REGION_USER1, 0x11b1a) = 0x1b6a;
        }
    }

    const time_t now = neogeo_clock();
    std::tm t{};
    localtime_r(&now, &t);
    CalendarState &c = neogeo_calendar;
    c.seconds = to_bcd(t.tm_sec % 60);
    c.minutes = to_bcd(t.tm_min);
    c.hours = to_bcd(t.tm_hour);
    c.days = to_bcd(t.tm_mday);
    c.month = t.tm_mon + 1;
    c.year = to_bcd(t.tm_year % 100);
    c.weekday = t.tm_wday;
}

// ---- SRAM --------------------------------------------------------------------------------

void neo_sram_lock_16_w(offs_t, data16_t, data16_t) { neogeo_board.sram_locked = 1; }
void neo_sram_unlock_16_w(offs_t, data16_t, data16_t) { neogeo_board.sram_locked = 0; }

data16_t neo_sram_16_r(offs_t offset, data16_t) { return neogeo_sram[offset]; }

void neo_sram_16_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    if (neogeo_board.sram_locked) {
        errorlog_write("PC %06x: warning: write %02x to SRAM %04x while it was protected\n",
                       activecpu_get_reg(REG_PC), data, offset * 2);
        return;
    }
    neogeo_sram[offset] = uint16_t((neogeo_sram[offset] & mem_mask) | (data & ~mem_mask));
}

// ---- memory card ------------------------------------------------------------------------

data16_t neo_memcard_16_r(offs_t offset, data16_t)
{
    return neogeo_board.memcard_status == 1 ? uint16_t(neogeo_memcard[offset & 0x7ff] | 0xff00) : 0xffff;
}

void neo_memcard_16_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    if (!(mem_mask & 0xff00))
        return;  // the card sits on the low byte lane only
    if (neogeo_board.memcard_status == 1)
        neogeo_memcard[offset & 0x7ff] = uint8_t(data);
}

int neogeo_memcard_load(int number)
{
    FakeFileHandle *f = open_card(number, 0);
    if (!f)
        return 0;
    osd_fread(f, neogeo_memcard, int(NEOGEO_MEMCARD_BYTES));
    osd_fclose(f);
    return 1;
}

void neogeo_memcard_save()
{
    if (neogeo_board.memcard_number == -1)
        return;
    // A save that fails is told on the console, one whose folder is missing
    // is not (the user makes the folder to keep cards).
    FakeFileHandle *f = open_card(neogeo_board.memcard_number, 1);
    if (f)
        osd_fwrite(f, neogeo_memcard, int(NEOGEO_MEMCARD_BYTES));
    if (f ? osd_fclose_checked(f) != 0 : osd_fwrite_refused()) {
        std::printf("The memory card could not be saved to MEMCARD.%03d\n", neogeo_board.memcard_number);
        std::fflush(stdout);
    }
}

void neogeo_memcard_eject()
{
    neogeo_memcard_save();
    std::memset(neogeo_memcard, 0, NEOGEO_MEMCARD_BYTES);
    neogeo_board.memcard_status = 0;
    neogeo_board.memcard_number = -1;
}

int neogeo_memcard_create(int number)
{
    if (FakeFileHandle *f = open_card(number, 0)) {
        osd_fclose(f);
        return 0;
    }
    FakeFileHandle *f = open_card(number, 1);
    if (!f)
        return 0;
    const std::vector<uint8_t> blank(NEOGEO_MEMCARD_BYTES, 0);
    osd_fwrite(f, blank.data(), int(blank.size()));
    return osd_fclose_checked(f) == 0 ? 1 : 0;
}

void neogeo_nvram_handler(FakeFileHandle *file, int32_t read_or_write)
{
    if (read_or_write) {
        osd_fwrite_swap(file, neogeo_sram, int(NEOGEO_SRAM_SAVED_BYTES));
        neogeo_memcard_save();
        return;
    }
    if (file)
        osd_fread_swap(file, neogeo_sram, int(NEOGEO_SRAM_SAVED_BYTES));
    else
        std::memset(neogeo_sram, 0, NEOGEO_SRAM_BYTES);
    neogeo_memcard_load(neogeo_board.memcard_number);
}
