; Interrupts through the daisy chain CTC (device 0, ports 0x00-0x03) then
; PIO (device 1, ports 0x10-0x13, port A at 0x10/0x11): with interrupts off
; it starts CTC channels 1 and 2 and arms PIO port A, waits until both
; timers have fired, then enables interrupts. Each IM 2 routine writes its
; tag to the log at 0x8100 (count at 0x8000) and returns with RETI; the
; CTC routines first turn their channel's interrupt off, the PIO routine
; hands port A new data (its ready line goes high, ending its request).
	org 0
	jp start

	ds 0x100-$
vectors:			; I = 0x01: the IM 2 table
	dw wrong,wrong,wrong,wrong,wrong,wrong,wrong,wrong
	dw ctc0,ctc1,ctc2,ctc3	; 0x10-0x16: CTC vector base 0x10
	dw wrong,wrong,wrong,wrong
	dw pio_a,pio_b		; 0x20, 0x22: the PIO's vectors
	dw wrong,wrong,wrong,wrong,wrong,wrong

log:	push hl			; A = tag: append it to the log
	push de
	ld hl,(0x8002)
	ld (hl),a
	inc hl
	ld (0x8002),hl
	ld hl,0x8000
	inc (hl)
	pop de
	pop hl
	ret

ctc0:	push af
	ld a,0xc0
	jr ctc_end
ctc1:	push af
	ld a,0x01		; control word, interrupts off, timer runs on
	out (0x01),a
	ld a,0xc1
	jr ctc_end
ctc2:	push af
	ld a,0x01
	out (0x02),a
	ld a,0xc2
	jr ctc_end
ctc3:	push af
	ld a,0xc3
ctc_end:
	call log
	pop af
	ei
	reti

pio_a:	push af
	ld a,0x55		; new data: ready goes high
	out (0x10),a
	ld a,0xa0
	call log
	pop af
	ei
	reti

pio_b:	push af
	ld a,0xb0
	call log
	pop af
	ei
	reti

wrong:	push af
	ld a,0xee
	call log
	pop af
	ei
	reti

start:	di
	ld sp,0x9000
	xor a
	ld (0x8000),a
	ld hl,0x8100
	ld (0x8002),hl
	ld a,0x01
	ld i,a
	im 2

	ld a,0x10		; CTC vector base, through channel 0
	out (0x00),a
	ld a,0x85		; channel 1: interrupts, timer, prescaler 16, constant follows
	out (0x01),a
	ld a,100		; 100 x 16 clocks
	out (0x01),a
	ld a,0x85		; channel 2 likewise, with a shorter period
	out (0x02),a
	ld a,50
	out (0x02),a

	ld a,0x20		; PIO port A: vector, output mode, interrupts on
	out (0x11),a
	ld a,0x0f
	out (0x11),a
	ld a,0x87
	out (0x11),a

	ld bc,1000		; about 26 cycles a turn: well past both timers
wait:	dec bc
	ld a,b
	or c
	jr nz,wait

	ei
done:	ld a,(0x8000)
	cp 3
	jr c,done
	di
	halt
