; 16 x 16 -> 32-bit multiply by shift and add, and a four-digit BCD sum with
; DAA. Results at 0x8000 (product, low byte first) and 0x8004 (BCD sum).
	org 0
	ld sp,0xf000
	ld de,1234		; multiplicand
	ld bc,5678		; multiplier
	ld hl,0			; product low word
	exx
	ld hl,0			; product high word
	ld de,0			; multiplicand high word
	exx
	ld a,16
mul:	srl b
	rr c
	jr nc,noadd
	add hl,de
	exx
	adc hl,de
	exx
noadd:	sla e
	rl d
	exx
	rl e
	rl d
	exx
	dec a
	jr nz,mul
	ld (0x8000),hl
	exx
	ld (0x8002),hl
	exx
	; 4711 + 2906 = 7617 in BCD
	ld a,0x11
	add a,0x06
	daa
	ld (0x8004),a
	ld a,0x47
	adc a,0x29
	daa
	ld (0x8005),a
	; 1000 - 0001 = 0999 in BCD
	ld a,0x00
	sub 0x01
	daa
	ld (0x8006),a
	ld a,0x10
	sbc a,0x00
	daa
	ld (0x8007),a
	halt
