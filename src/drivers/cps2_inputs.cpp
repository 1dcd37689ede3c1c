// The CPS2 input-port lists. Every bit a list does not name is an unknown
// input that reads 1.
#include "drivers/cps2_inputs.h"

// The lists are referred to from the game records in other files, so they are
// defined with the external linkage their declarations give them.
#define CPS2_PORTS_START(name) constexpr InputPortRow input_ports_##name[] = {

#define CPS2_UNKNOWN(bits) PORT_BIT((bits), IP_ACTIVE_LOW, IPT_UNKNOWN)
#define CPS2_BUTTON(bit, n, player) PORT_BIT((bit), IP_ACTIVE_LOW, IPT_BUTTON##n | (player))

// A player's byte: right, left, down and up from the given bit on, then two,
// three or four buttons; the bits past the buttons are unknown.
#define CPS2_JOYSTICK(bit, player) \
    PORT_BIT((bit), IP_ACTIVE_LOW, IPT_JOYSTICK_RIGHT | (player)) \
    PORT_BIT((bit) << 1, IP_ACTIVE_LOW, IPT_JOYSTICK_LEFT | (player)) \
    PORT_BIT((bit) << 2, IP_ACTIVE_LOW, IPT_JOYSTICK_DOWN | (player)) \
    PORT_BIT((bit) << 3, IP_ACTIVE_LOW, IPT_JOYSTICK_UP | (player))
#define CPS2_PLAYER_2B(bit, player) \
    CPS2_JOYSTICK(bit, player) \
    CPS2_BUTTON((bit) << 4, 1, player) \
    CPS2_BUTTON((bit) << 5, 2, player) \
    CPS2_UNKNOWN(((bit) << 6) | ((bit) << 7))
#define CPS2_PLAYER_3B(bit, player) \
    CPS2_JOYSTICK(bit, player) \
    CPS2_BUTTON((bit) << 4, 1, player) \
    CPS2_BUTTON((bit) << 5, 2, player) \
    CPS2_BUTTON((bit) << 6, 3, player) \
    CPS2_UNKNOWN((bit) << 7)
#define CPS2_PLAYER_4B(bit, player) \
    CPS2_JOYSTICK(bit, player) \
    CPS2_BUTTON((bit) << 4, 1, player) \
    CPS2_BUTTON((bit) << 5, 2, player) \
    CPS2_BUTTON((bit) << 6, 3, player) \
    CPS2_BUTTON((bit) << 7, 4, player)

// Port 2 up to the starts: bit 0 is the EEPROM's data line, bit 1 the
// service mode on F2, bit 2 the service coin.
#define CPS2_SYSTEM_LOW \
    PORT_BIT( 0x0001, IP_ACTIVE_LOW, IPT_UNUSED ) \
    PORT_BITX( 0x0002, IP_ACTIVE_LOW, IPT_SERVICE, DEF_STR(Service_Mode), KEYCODE_F2, IP_JOY_NONE ) \
    PORT_BIT( 0x0004, IP_ACTIVE_LOW, IPT_SERVICE1 ) \
    CPS2_UNKNOWN( 0x00f8 )
#define CPS2_STARTS_2 \
    PORT_BIT( 0x0100, IP_ACTIVE_LOW, IPT_START1 ) \
    PORT_BIT( 0x0200, IP_ACTIVE_LOW, IPT_START2 ) \
    CPS2_UNKNOWN( 0x0c00 )
#define CPS2_STARTS_3 \
    PORT_BIT( 0x0100, IP_ACTIVE_LOW, IPT_START1 ) \
    PORT_BIT( 0x0200, IP_ACTIVE_LOW, IPT_START2 ) \
    PORT_BIT( 0x0400, IP_ACTIVE_LOW, IPT_START3 ) \
    CPS2_UNKNOWN( 0x0800 )
#define CPS2_STARTS_4 \
    PORT_BIT( 0x0100, IP_ACTIVE_LOW, IPT_START1 ) \
    PORT_BIT( 0x0200, IP_ACTIVE_LOW, IPT_START2 ) \
    PORT_BIT( 0x0400, IP_ACTIVE_LOW, IPT_START3 ) \
    PORT_BIT( 0x0800, IP_ACTIVE_LOW, IPT_START4 )
#define CPS2_COINS_2 \
    PORT_BIT( 0x1000, IP_ACTIVE_LOW, IPT_COIN1 ) \
    PORT_BIT( 0x2000, IP_ACTIVE_LOW, IPT_COIN2 ) \
    CPS2_UNKNOWN( 0xc000 )
#define CPS2_COINS_3 \
    PORT_BIT( 0x1000, IP_ACTIVE_LOW, IPT_COIN1 ) \
    PORT_BIT( 0x2000, IP_ACTIVE_LOW, IPT_COIN2 ) \
    PORT_BIT( 0x4000, IP_ACTIVE_LOW, IPT_COIN3 ) \
    CPS2_UNKNOWN( 0x8000 )
#define CPS2_COINS_4 \
    PORT_BIT( 0x1000, IP_ACTIVE_LOW, IPT_COIN1 ) \
    PORT_BIT( 0x2000, IP_ACTIVE_LOW, IPT_COIN2 ) \
    PORT_BIT( 0x4000, IP_ACTIVE_LOW, IPT_COIN3 ) \
    PORT_BIT( 0x8000, IP_ACTIVE_LOW, IPT_COIN4 )

// Two players with their buttons in port 0, nothing in port 1.
#define CPS2_TWO_PLAYERS(player_byte) \
    PORT_START  /* port 0 */ \
    player_byte(0x0001, IPF_PLAYER1) \
    player_byte(0x0100, IPF_PLAYER2) \
    PORT_START  /* port 1 */ \
    CPS2_UNKNOWN( 0xffff ) \
    PORT_START  /* port 2 */ \
    CPS2_SYSTEM_LOW \
    CPS2_STARTS_2 \
    CPS2_COINS_2

// Six-button fighters: buttons 4-6 of player 1 and 4-5 of player 2 in port
// 1, player 2's sixth button in port 2 where a third coin would be.
#define CPS2_SIX_BUTTONS \
    PORT_START  /* port 0 */ \
    CPS2_PLAYER_3B(0x0001, IPF_PLAYER1) \
    CPS2_PLAYER_3B(0x0100, IPF_PLAYER2) \
    PORT_START  /* port 1 */ \
    CPS2_BUTTON( 0x0001, 4, IPF_PLAYER1 ) \
    CPS2_BUTTON( 0x0002, 5, IPF_PLAYER1 ) \
    CPS2_BUTTON( 0x0004, 6, IPF_PLAYER1 ) \
    CPS2_UNKNOWN( 0x0008 ) \
    CPS2_BUTTON( 0x0010, 4, IPF_PLAYER2 ) \
    CPS2_BUTTON( 0x0020, 5, IPF_PLAYER2 ) \
    CPS2_UNKNOWN( 0xffc0 ) \
    PORT_START  /* port 2 */ \
    CPS2_SYSTEM_LOW \
    CPS2_STARTS_2 \
    PORT_BIT( 0x1000, IP_ACTIVE_LOW, IPT_COIN1 ) \
    PORT_BIT( 0x2000, IP_ACTIVE_LOW, IPT_COIN2 ) \
    CPS2_BUTTON( 0x4000, 6, IPF_PLAYER2 ) \
    CPS2_UNKNOWN( 0x8000 )

// 1944j, 19xx, 19xxj, 19xxjr1, 19xxh, spf2t, spf2xj
CPS2_PORTS_START( 19xx )
    CPS2_TWO_PLAYERS(CPS2_PLAYER_2B)
INPUT_PORTS_END

// cybotsj
CPS2_PORTS_START( cybots )
    PORT_START  // port 0
    CPS2_PLAYER_3B(0x0001, IPF_PLAYER1)
    CPS2_PLAYER_3B(0x0100, IPF_PLAYER2)
    PORT_START  // port 1
    CPS2_BUTTON( 0x0001, 4, IPF_PLAYER1 )
    CPS2_UNKNOWN( 0x000e )
    CPS2_BUTTON( 0x0010, 4, IPF_PLAYER2 )
    CPS2_UNKNOWN( 0xffe0 )
    PORT_START  // port 2
    CPS2_SYSTEM_LOW
    CPS2_STARTS_2
    CPS2_COINS_2
INPUT_PORTS_END

// dstlk, msh, mshvsf, mvsc, nwarr, sfa, sfa2, sfa3, ringdest, ssf2, vhunt2,
// vsav, vsav2, xmcota and xmvsf with their families
CPS2_PORTS_START( ssf2 )
    CPS2_SIX_BUTTONS
INPUT_PORTS_END

// ddtod, ddtodr1, ddtodj, ddtoda, ddsom, ddsomu, ddsomj, ddsomjr1, ddsoma
CPS2_PORTS_START( ddtod )
    PORT_START  // port 0
    CPS2_PLAYER_4B(0x0001, IPF_PLAYER1)
    CPS2_PLAYER_4B(0x0100, IPF_PLAYER2)
    PORT_START  // port 1
    CPS2_PLAYER_4B(0x0001, IPF_PLAYER3)
    CPS2_PLAYER_4B(0x0100, IPF_PLAYER4)
    PORT_START  // port 2
    CPS2_SYSTEM_LOW
    CPS2_STARTS_4
    CPS2_COINS_4
INPUT_PORTS_END

// armwar, pgear, pgearr1, armwara, avsp, avspu, avspj, avspa
CPS2_PORTS_START( avsp )
    PORT_START  // port 0
    CPS2_PLAYER_3B(0x0001, IPF_PLAYER1)
    CPS2_PLAYER_3B(0x0100, IPF_PLAYER2)
    PORT_START  // port 1
    CPS2_PLAYER_3B(0x0001, IPF_PLAYER3)
    CPS2_UNKNOWN( 0xff00 )
    PORT_START  // port 2
    CPS2_SYSTEM_LOW
    CPS2_STARTS_3
    CPS2_COINS_3
INPUT_PORTS_END

// qndream: four answer buttons per player and no joystick
CPS2_PORTS_START( qndream )
    PORT_START  // port 0
    CPS2_BUTTON( 0x0001, 4, IPF_PLAYER1 )
    CPS2_BUTTON( 0x0002, 3, IPF_PLAYER1 )
    CPS2_BUTTON( 0x0004, 2, IPF_PLAYER1 )
    CPS2_BUTTON( 0x0008, 1, IPF_PLAYER1 )
    CPS2_UNKNOWN( 0x00f0 )
    CPS2_BUTTON( 0x0100, 4, IPF_PLAYER2 )
    CPS2_BUTTON( 0x0200, 3, IPF_PLAYER2 )
    CPS2_BUTTON( 0x0400, 2, IPF_PLAYER2 )
    CPS2_BUTTON( 0x0800, 1, IPF_PLAYER2 )
    CPS2_UNKNOWN( 0xf000 )
    PORT_START  // port 1
    CPS2_UNKNOWN( 0xffff )
    PORT_START  // port 2
    CPS2_SYSTEM_LOW
    CPS2_STARTS_2
    CPS2_COINS_2
INPUT_PORTS_END

// batcirj, batcira
CPS2_PORTS_START( batcir )
    PORT_START  // port 0
    CPS2_PLAYER_2B(0x0001, IPF_PLAYER1)
    CPS2_PLAYER_2B(0x0100, IPF_PLAYER2)
    PORT_START  // port 1
    CPS2_PLAYER_2B(0x0001, IPF_PLAYER3)
    CPS2_PLAYER_2B(0x0100, IPF_PLAYER4)
    PORT_START  // port 2
    CPS2_SYSTEM_LOW
    CPS2_STARTS_4
    CPS2_COINS_4
INPUT_PORTS_END

// csclubj, cscluba, dimahoo, gmahou, ecofghtr, uecology, sgemf, pfghtj, sgemfh
CPS2_PORTS_START( sgemf )
    CPS2_TWO_PLAYERS(CPS2_PLAYER_3B)
INPUT_PORTS_END

// gwingj, mmatrixj, puzloop2, rckman2j: the six-button list under its own name
CPS2_PORTS_START( gwing )
    CPS2_SIX_BUTTONS
INPUT_PORTS_END
