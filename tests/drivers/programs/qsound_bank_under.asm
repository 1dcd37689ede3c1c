; The QSound Z80 switches the bank it runs from under itself: from bank 0 at
; 0x8000 it selects bank 1, and the next instruction comes from bank 1, where
; the same place holds another mark than bank 0's.
        org 0
        ld sp,0xcff0
        xor a
        ld (0xd003),a           ; bank 0: region 0x10000-0x13fff
        jp 0x8000
        ds 0x8000-$
        ld a,1                  ; bank 0 at 0x8000
        ld (0xd003),a           ; bank 1 under the code
        ld a,0xb0               ; 0x8005 in bank 0
        ld (0xc102),a
        jr $
        ds 0xc005-$
        ld a,0xb1               ; 0x8005 in bank 1 (its image follows bank 0's)
        ld (0xc102),a
        jr $
