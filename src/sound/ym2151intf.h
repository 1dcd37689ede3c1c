// The YM2151 as a chip of the sound interface: one stereo stream per chip,
// the board's IRQ and output-port handlers passed to the FM core, and the
// memory-map handlers through which a sound processor reads the status and
// writes the register number and data.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "sound/sndintrf.h"

inline constexpr int MAX_YM2151 = 2;

struct YM2151Interface {
    int32_t num;                                      // chips, 1 or 2
    int32_t clock;                                    // Hz
    int32_t mixing_level[MAX_YM2151];                 // left word in bits 0-15, right in 16-31
    void (*irq_handler[MAX_YM2151])(int irq);         // 1 asserted, 0 cleared; may be null
    void (*port_write_handler[MAX_YM2151])(int offset, int data);  // register 0x1B bits 6-7; may be null
};

// Mode 1 selects the FM core, the only one built; mode 0 fails.
int YM2151_chip_start_common(const BoardSound *msound, int mode);
void YM2151_update_request(int chip);

// Chip 0, 1 and 2 (chip 2 has no chip behind it: reads give 0, writes only
// latch the register number).
data8_t YM2151_status_port_0_r(offs_t offset);
data8_t YM2151_status_port_1_r(offs_t offset);
data8_t YM2151_status_port_2_r(offs_t offset);
void YM2151_register_port_0_w(offs_t offset, data8_t data);
void YM2151_register_port_1_w(offs_t offset, data8_t data);
void YM2151_register_port_2_w(offs_t offset, data8_t data);
void YM2151_data_port_0_w(offs_t offset, data8_t data);
void YM2151_data_port_1_w(offs_t offset, data8_t data);
void YM2151_data_port_2_w(offs_t offset, data8_t data);

// 16-bit forms: status reads as above; writes act only when the access
// writes the low byte.
data16_t YM2151_status_port_0_lsb_r(offs_t offset, data16_t mem_mask);
data16_t YM2151_status_port_1_lsb_r(offs_t offset, data16_t mem_mask);
data16_t YM2151_status_port_2_lsb_r(offs_t offset, data16_t mem_mask);
void YM2151_register_port_0_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void YM2151_register_port_1_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void YM2151_register_port_2_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void YM2151_data_port_0_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void YM2151_data_port_1_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void YM2151_data_port_2_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
