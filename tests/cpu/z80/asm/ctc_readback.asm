; Starts CTC channel 0 (port 0x00) as a timer of prescaler 16 with the time
; constant at 0x0100, reads its count back 500 T-states after the constant's
; write and keeps it at 0x8000. The constant's OUT ends at T-state 42
; (7 + 11 + 13 + 11), the read's IN at 542: 7 + 26 x 17 + 12 (LD B and the
; loop), 4 x 7, then the IN's 11.
	org 0
	ld a,0x05		; control word: timer, prescaler 16, a constant follows
	out (0x00),a
	ld a,(constant)
	out (0x00),a		; the timer starts
	ld b,27
wait:	nop
	djnz wait
	ld c,0
	ld c,0
	ld c,0
	ld c,0
	in a,(0x00)
	ld (0x8000),a
	halt

	ds 0x100-$
constant:
	db 0			; set by the test
