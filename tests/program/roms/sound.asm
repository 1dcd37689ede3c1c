; The test board's Z80 sound program: copies the sound latch into its RAM
; and counts its loops there.
        org 0
        di
        ld sp,0x8800
loop:   ld a,(0xa000)
        ld (0x8000),a
        ld hl,0x8001
        inc (hl)
        jr loop
