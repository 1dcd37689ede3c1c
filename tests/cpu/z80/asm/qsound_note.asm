; Drives QSound as the Q-sound boards' programs do: for each row of the
; table (register, data high, data low; 0xff ends) it waits for the ready bit
; at 0xd007, writes the data latch at 0xd000 and 0xd001 and the register
; number at 0xd002. The rows play channel 0 once through 0x1000 bytes of
; bank 1 at pitch 0x1000, centred.
	org 0
	ld sp,0xf000
	ld hl,table
next:	ld a,(hl)
	cp 0xff
	jr z,done
	ld c,a
	inc hl
	ld d,(hl)
	inc hl
	ld e,(hl)
	inc hl
	call qwrite
	jr next
done:	ld a,1
	ld (0xe000),a		; every row written
	halt
qwrite:	ld a,(0xd007)
	and 0x80
	jr z,qwrite
	ld a,d
	ld (0xd000),a
	ld a,e
	ld (0xd001),a
	ld a,c
	ld (0xd002),a
	ret
table:	db 0x78,0x00,0x01	; channel 15's bank register: channel 0 in bank 1
	db 0x01,0x00,0x00	; start 0
	db 0x05,0x10,0x00	; end 0x1000
	db 0x04,0x00,0x00	; no loop
	db 0x02,0x10,0x00	; pitch 0x1000
	db 0x80,0x00,0x20	; pan: centre
	db 0x06,0x10,0x00	; volume 0x1000 keys the channel on
	db 0xff
