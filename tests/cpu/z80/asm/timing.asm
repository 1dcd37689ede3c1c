; A fixed sequence whose T-states are known: 7 + 9 * 13 + 8 (LD B and DJNZ),
; 10 + 17 + 10 (LD HL, CALL, RET), 4 (EX DE,HL), then the probe store.
	org 0
	ld sp,0xf000
	ld b,10
wait:	djnz wait
	ld hl,0x1234
	call sub
	ex de,hl
	ld (0xfff0),a
	halt
sub:	ret
