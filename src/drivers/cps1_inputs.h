// The input-port lists of the CPS1 games: controls and DIP switches. Port 0
// coins, service and starts; ports 1-3 DIP switch banks A-C; port 4 players 1
// and 2 (16 bits); ports 5 and 6 extra players, buttons or dials. Each CPS1
// game record names one list.
#pragma once
#include "core/input/inptport.h"

extern const InputPortRow input_ports_forgottn[];
extern const InputPortRow input_ports_ghouls[];
extern const InputPortRow input_ports_strider[];
extern const InputPortRow input_ports_dwj[];
extern const InputPortRow input_ports_willow[];
extern const InputPortRow input_ports_unsquad[];
extern const InputPortRow input_ports_ffight[];
extern const InputPortRow input_ports_1941[];
extern const InputPortRow input_ports_mercs[];
extern const InputPortRow input_ports_mtwins[];
extern const InputPortRow input_ports_msword[];
extern const InputPortRow input_ports_cawing[];
extern const InputPortRow input_ports_nemo[];
extern const InputPortRow input_ports_sf2[];
extern const InputPortRow input_ports_sf2j[];
extern const InputPortRow input_ports_3wonders[];
extern const InputPortRow input_ports_kod[];
extern const InputPortRow input_ports_captcomm[];
extern const InputPortRow input_ports_knights[];
extern const InputPortRow input_ports_varth[];
extern const InputPortRow input_ports_cworld2j[];
extern const InputPortRow input_ports_qad[];
extern const InputPortRow input_ports_qadj[];
extern const InputPortRow input_ports_qtono2[];
extern const InputPortRow input_ports_megaman[];
extern const InputPortRow input_ports_wof[];
extern const InputPortRow input_ports_dino[];
extern const InputPortRow input_ports_punisher[];
extern const InputPortRow input_ports_slammast[];
extern const InputPortRow input_ports_pnickj[];
extern const InputPortRow input_ports_pang3[];
