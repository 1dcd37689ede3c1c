// The input-port lists of the CPS2 games, one per control family. Every list
// has three 16-bit ports and no DIP switches (the games keep their settings in
// the EEPROM): port 0 players 1 and 2, port 1 extra buttons or players 3 and
// 4, port 2 service, starts and coins with bit 0 left to the EEPROM's data.
#pragma once
#include "core/input/inptport.h"

extern const InputPortRow input_ports_19xx[];
extern const InputPortRow input_ports_cybots[];
extern const InputPortRow input_ports_ssf2[];
extern const InputPortRow input_ports_ddtod[];
extern const InputPortRow input_ports_avsp[];
extern const InputPortRow input_ports_qndream[];
extern const InputPortRow input_ports_batcir[];
extern const InputPortRow input_ports_sgemf[];
extern const InputPortRow input_ports_gwing[];
