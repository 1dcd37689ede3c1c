; The QSound Z80 switches the bank its code runs from, waits more than a
; slice, and jumps into the new bank: it runs a routine of bank 0 (whose
; window lies wholly inside the region), selects bank 1 (the last 16 KB of a
; 0x18000 region), and jumps to the bank's last three bytes (zeros: NOPs),
; which lead on to 0xc000, the shared RAM, where the program has put a
; routine that stores its mark. Bank 0's last bytes loop in place instead.
        org 0
        include "qsound_copy_routine.inc"
        xor a
        ld (0xd003),a           ; bank 0: region 0x10000-0x13fff
        call bank0
        ld a,1
        ld (0xd003),a           ; bank 1: region 0x14000-0x17fff
        ld bc,20000             ; a wait of many slices
wait:   dec bc
        ld a,b
        or c
        jr nz,wait
        jp 0xbffd
routine:
        ld a,0x5a
        ld (0xc100),a
here:   jr here
routine_end:
        ds 0x8000-$
bank0:  ld a,0x33               ; bank 0's routine
        ld (0xc101),a
        ret
        ds 0xbffd-$
        jr $                    ; bank 0's last bytes
        nop
