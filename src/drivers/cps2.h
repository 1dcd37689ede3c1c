// The CPS2 board: its board record, the 68000 maps and the handlers they
// name, the opcode image the 68000 fetches its instructions from and the
// games' initialisation. The Z80 side is the QSound board's.
#pragma once
#include <cstdint>

#include "core/driver.h"
#include "core/memory/memory.h"
#include "cpu/m68000/m68000.h"

extern const BoardSpec machine_driver_cps2;
extern const MemReadRow cps2_readmem[];
extern const MemWriteRow cps2_writemem[];

// The 68000's reset parameter: PC-relative operands inside the program come
// from the opcode image, everything else from the bus.
extern const m68000_reset_param cps2_opcode_reads;

// How REGION_USER1 becomes the opcode image: combined with REGION_CPU1 word
// by word by exclusive or (the default; a zeroed stretch of USER1 then leaves
// the program itself executable), or used as loaded.
enum class Cps2OpcodeImage { combined, as_loaded };
extern Cps2OpcodeImage cps2_opcode_image_mode;

// Every CPS2 game's initialisation: the opcode image, the QSound Z80's bank
// latch registered for the save states, then the graphics.
void init_cps2();

int cps2_interrupt();
data16_t cps2_eeprom_port_r(offs_t offset, data16_t mem_mask);
void cps2_eeprom_port_w(offs_t offset, data16_t data, data16_t mem_mask);
data16_t cps2_qsound_volume_r(offs_t offset, data16_t mem_mask);
data16_t cps2_ffff_r(offs_t offset, data16_t mem_mask);
void cps2_qsound_sharedram_w(offs_t offset, data16_t data, data16_t mem_mask);
void cps2_nvram_handler(FakeFileHandle *file, int32_t read_or_write);
