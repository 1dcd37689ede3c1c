// The Neo-Geo board: its three board specifications, the 68000 and Z80 maps
// and handlers, the interrupt generators with the raster interrupt IRQ2, the
// input-port lists and the game records.
#pragma once
#include <cstdint>

#include "core/driver.h"
#include "core/memory/memory.h"

struct InputPortRow;

extern const BoardSpec machine_driver_neogeo;
extern const BoardSpec machine_driver_raster;
extern const BoardSpec machine_driver_raster_busy;
extern const InputPortRow input_ports_neogeo[];
extern const InputPortRow input_ports_irrmaze[];
extern const GameDriver driver_neogeo;
extern const GameDriver driver_nam1975;

// ---- 68000 handlers ----------------------------------------------------------------------
data16_t neo_controller1_16_r(offs_t offset, data16_t mem_mask);
data16_t neo_controller2_16_r(offs_t offset, data16_t mem_mask);
data16_t neo_controller3_16_r(offs_t offset, data16_t mem_mask);
data16_t neo_controller4_16_r(offs_t offset, data16_t mem_mask);
void neo_select_controller_16_w(offs_t offset, data16_t data, data16_t mem_mask);
data16_t neo_timer_16_r(offs_t offset, data16_t mem_mask);
void neo_sound_command_16_w(offs_t offset, data16_t data, data16_t mem_mask);
void neo_bankswitch_16_w(offs_t offset, data16_t data, data16_t mem_mask);
data16_t neo_control_16_r(offs_t offset, data16_t mem_mask);
void neo_control_16_w(offs_t offset, data16_t data, data16_t mem_mask);
void neo_irq2pos_16_w(offs_t offset, data16_t data, data16_t mem_mask);
void neo_irqack_16_w(offs_t offset, data16_t data, data16_t mem_mask);

// ---- Z80 ports and work RAM --------------------------------------------------------------------
data8_t neo_z80_port_r(offs_t port);
void neo_z80_port_w(offs_t port, data8_t data);
// The work RAM at 0xf800-0xffff as the maps name it; the driver
// initialisation lays a bank over it for the Z80's own accesses.
data8_t neo_z80_ram_r(offs_t offset);
void neo_z80_ram_w(offs_t offset, data8_t data);

// ---- interrupt generators ---------------------------------------------------------------------
int neogeo_interrupt();
int neogeo_raster_interrupt();
int neogeo_raster_interrupt_busy();

// ---- Home Edition sets --------------------------------------------------------------------------
void init_neogeo_home_edition();
// Reorders the bytes of a block of n bytes in place (see neogeo.cpp).
void neogeo_swap_blocks(uint8_t *p, uint32_t n);
