; The CPS1 sound Z80 selects bank 1 once, then over and over copies the
; first byte of the banked window and the fade byte into its RAM.
        org 0
        ld sp,0xd7f0
        ld a,1
        ld (0xf004),a
loop:   ld a,(0x8000)
        ld (0xd010),a
        ld a,(0xf00a)
        ld (0xd011),a
        jr loop
