// Fuzz target for the state-file reader: every input is offered to the load
// steps of a fixed machine, once as it is and once with a header that passes
// the checks, so that the size check and the copy steps see arbitrary data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/driver.h"
#include "core/state.h"
#include "support/state_memfile.h"

namespace {

const GameDriver fuzz_game = {"src/drivers/cps1", &empty_driver, "fuzzgame", "Fuzz", "1990",
                              "None", nullptr, nullptr, nullptr, nullptr, ROT0};

struct FuzzMachine {
    int8_t i8[3];
    uint8_t u8[17];
    int16_t i16[5];
    uint16_t u16[2];
    int32_t i32[3];
    uint32_t u32[1];
    int value;
    double d[2];
    uint16_t ram[64];
    int postloads = 0;
};

FuzzMachine machine;

void count_postload() { machine.postloads++; }

void build_registry()
{
    state_save_reset();
    state_save_register_int8("board", 0, "i8", machine.i8, 3);
    state_save_register_uint8("board", 0, "u8", machine.u8, 17);
    state_save_register_int16("cpu", 0, "i16", machine.i16, 5);
    state_save_register_int("cpu", 0, "watchdog count", &machine.value);
    state_save_register_func_postload(count_postload);
    state_save_set_current_tag(1);
    state_save_register_uint16("m68000", 0, "regs", machine.u16, 2);
    state_save_register_int32("m68000", 0, "regs32", machine.i32, 3);
    state_save_set_current_tag(2);
    state_save_register_uint32("z80", 1, "af", machine.u32, 1);
    state_save_register_double("z80", 24, "clock", machine.d, 2);
    state_save_set_current_tag(0);
    state_save_register_uint16("memory", 0, "00ff0000-00ff007f", machine.ram, 64);
}

void load(MemStateFile &file)
{
    file.rewind();
    if (state_save_load_begin(file.handle()) != 0)
        return;
    for (int tag = 0; tag <= 2; tag++) {
        state_save_set_current_tag(tag);
        state_save_load_continue();
    }
    state_save_set_current_tag(0);
    state_save_load_finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        Machine->gamedrv = &fuzz_game;
        Machine->sample_rate = 44100;
        build_registry();
        return true;
    }();
    (void)ready;

    MemStateFile file;
    file.data.assign(data, data + size);
    load(file);

    // The same bytes behind a header that passes every check but the size.
    if (size >= sizeof(StateFileHeader)) {
        StateFileHeader header{};
        std::memcpy(header.magic, "KIZOSAVE", 8);
        header.version = SS_VERSION;
        header.flags = data[9];
        std::strncpy(header.name, fuzz_game.name, 9);
        uint32_t signature = state_save_signature();
        for (int i = 0; i < 4; i++)
            header.signature[i] = uint8_t(signature >> (8 * i));
        std::memcpy(file.data.data(), &header, sizeof header);
        load(file);
    }
    return 0;
}
