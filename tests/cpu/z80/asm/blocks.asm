; Block moves and searches, calls and the stack, and a bubble sort through
; IX. Results: copy at 0x9000, search result in 0x8010, sorted bytes at
; 0x8100, checksum from a subroutine in 0x8020.
	org 0
	ld sp,0xf000
	ld hl,text
	ld de,0x9000
	ld bc,textend-text
	ldir
	ld hl,text
	ld bc,textend-text
	ld a,'Z'
	cpir
	ld (0x8010),bc		; bytes left after the 'Z'
	ld (0x8012),hl		; address after it
	; sort 8 bytes at 0x8100
	ld hl,unsorted
	ld de,0x8100
	ld bc,8
	ldir
	ld c,7			; passes
pass:	ld ix,0x8100
	ld b,7
cmp:	ld a,(ix+0)
	cp (ix+1)
	jr c,ordered
	jr z,ordered
	ld d,(ix+1)
	ld (ix+1),a
	ld (ix+0),d
ordered:
	inc ix
	djnz cmp
	dec c
	jr nz,pass
	ld hl,0x8100
	ld b,8
	call sum
	ld (0x8020),a
	push ix
	pop de
	ld (0x8022),de
	halt
sum:	xor a
sumlp:	add a,(hl)
	inc hl
	djnz sumlp
	ret
text:	defm "HELLO, Z80 WORLD"
textend:
unsorted:
	defb 0x55,0x12,0xf0,0x00,0x7f,0x80,0x12,0x01
