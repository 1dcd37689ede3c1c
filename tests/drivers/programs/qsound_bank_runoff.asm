; The QSound Z80 runs straight off the end of its banked window: bank 1 is
; the last 16 KB of a 0x18000 region, and its last bytes (zeros: NOPs) lead
; on to 0xc000, the shared RAM, where the program has put a routine that
; stores its mark.
        org 0
        include "qsound_copy_routine.inc"
        ld a,1
        ld (0xd003),a           ; bank 1: region 0x14000-0x17fff
        jp 0xbffd               ; its last three bytes, then 0xc000
routine:
        ld a,0x5a
        ld (0xc100),a
here:   jr here
routine_end:
