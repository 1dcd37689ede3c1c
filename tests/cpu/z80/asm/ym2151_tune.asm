; A CPS1-style sound program for the YM2151 at 0xF000 (register) and 0xF001
; (data, status): it sets a sine voice on channel 0 playing A4, starts timer
; A with its IRQ, and counts the ticks in its IM 1 routine; at tick 50 it
; moves the note up an octave. Tick count at 0xD000.
	org 0
	jp start
	ds 0x38-$		; the IM 1 entry
tick:	push af
	ld a,0x14		; acknowledge: reset flag A, IRQ A on, timer A on
	ld (0xf000),a
	ld a,0x15
	ld (0xf001),a
	ld a,(0xd000)
	inc a
	ld (0xd000),a
	cp 50
	jr nz,tick_end
	ld a,0x28		; key code of channel 0: A5
	ld (0xf000),a
	ld a,0x5a
	ld (0xf001),a
tick_end:
	pop af
	ei
	reti

start:	di
	ld sp,0xd800
	im 1
	xor a
	ld (0xd000),a
	ld hl,patch
next:	ld a,(hl)		; (register, value) pairs up to a 0 register
	or a
	jr z,ready
	ld (0xf000),a
	inc hl
	ld a,(hl)
	ld (0xf001),a
	inc hl
	jr next
ready:	ei
idle:	halt
	jr idle

patch:	db 0x20,0xc7		; both outputs, algorithm 7
	db 0x28,0x4a		; A4
	db 0x40,0x01,0x48,0x01,0x50,0x01,0x58,0x01	; MUL 1
	db 0x60,0x7f,0x68,0x7f,0x70,0x7f,0x78,0x00	; only C2 heard
	db 0x80,0x1f,0x88,0x1f,0x90,0x1f,0x98,0x1f	; AR 31
	db 0xe0,0x0f,0xe8,0x0f,0xf0,0x0f,0xf8,0x0f	; RR 15
	db 0x08,0x40		; key on C2 of channel 0
	db 0x10,0xc8,0x11,0x00	; timer A = 800: 224 x 64 clocks
	db 0x14,0x15		; timer A on with its IRQ
	db 0
