; The CPS1 sound Z80: waits for the 68000's command at f008, copies it and
; the fade byte to RAM, then reads the first byte of the banked area after
; selecting bank 1, bank 2 (past a 0x18000 region: the same as bank 0) and 0.
        org 0
        ld sp,0xd7f0
wait:   ld a,(0xf008)
        or a
        jr z,wait
        ld (0xd000),a           ; the command
        ld a,(0xf00a)
        ld (0xd001),a           ; the fade byte
        ld a,1
        ld (0xf004),a
        ld a,(0x8000)
        ld (0xd002),a           ; bank 1
        ld a,2
        ld (0xf004),a
        ld a,(0x8000)
        ld (0xd003),a           ; bank 2
        xor a
        ld (0xf004),a
        ld a,(0x8000)
        ld (0xd004),a           ; bank 0
        ld a,0xff
        ld (0xd005),a           ; done
done:   jr done
