; The Neo-Geo test game's sound program: the NMI takes a command from port 0
; and counts it; the main loop answers each command n with the byte at 0x8000
; after switching the 0x8000 window to bank n (port 11 read with n in the
; high byte), written to the reply port 12.
; RAM: 0xf800 commands taken, 0xf801 the last command, 0xf802 a command waits.
	org 0
	di
	ld sp,0xffff
	jp main
	ds 0x66-$		; the NMI entry
	push af
	in a,(0)
	ld (0xf801),a
	ld a,(0xf800)
	inc a
	ld (0xf800),a
	ld a,1
	ld (0xf802),a
	pop af
	retn
main:	ld a,(0xf802)
	or a
	jr z,main
	xor a
	ld (0xf802),a
	ld a,(0xf801)
	ld b,a
	ld c,0x0b
	in a,(c)		; window 0x8000-0xbfff = bank b
	ld a,(0x8000)
	out (0x0c),a
	jr main
