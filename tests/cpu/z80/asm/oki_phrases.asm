; Drives an OKIM6295 at 0xf002 as a CPS1 sound program does: plays phrase 1
; on voice 0 and polls the status until it ends, counting the polls in
; 0xd000; then starts phrase 2 on voices 1 and 2, stops voice 1 at once and
; keeps the status after that (0xd002) and after voice 2 has ended (0xd003).
	org 0
	ld sp,0xf000
	ld a,0x81		; phrase 1
	ld (0xf002),a
	ld a,0x10		; on voice 0, no attenuation
	ld (0xf002),a
	ld hl,0
wait1:	inc hl
	ld a,(0xf002)
	and 0x01
	jr nz,wait1
	ld (0xd000),hl
	ld a,0x82		; phrase 2
	ld (0xf002),a
	ld a,0x60		; on voices 1 and 2
	ld (0xf002),a
	ld a,0x10		; stop voice 1
	ld (0xf002),a
	ld a,(0xf002)
	ld (0xd002),a
wait2:	ld a,(0xf002)
	and 0x04
	jr nz,wait2
	ld a,(0xf002)
	ld (0xd003),a
	halt
