; Calls a routine in a RAM block 20 times from the ROM, then stores R at the
; probe 0xe000: every call leaves the ROM's memory for the RAM's, and every
; return comes back. Its T-states: 4 x 10 (the loads), 21 + 16 (LDIR of two
; bytes), 7, 20 x 17 (CALL), 19 x 13 + 8 (DJNZ), 20 x (4 + 10) (the routine),
; 9 (LD A,R) and the probe store's 13: 981. Its opcode fetches, LD A,R's
; two included: 4 + 4 + 1 + 20 + 20 + 40 + 2 = 91.
	org 0
	ld sp,0			; the stack at the top of the RAM block
	ld hl,routine
	ld de,0xf800
	ld bc,routine_end-routine
	ldir
	ld b,20
again:	call 0xf800
	djnz again
	ld a,r
	ld (0xe000),a
	halt
routine:
	inc c
	ret
routine_end:
