; The Neo-Geo sound CPU's work RAM apart from its ROM: the program first
; counts the RAM's bytes that are not 0, before it writes any (all but the
; top two, where the NMI of the test game's sound command may already have
; put its return address), then fills the RAM with its stack, compares the
; part of each bank window that shows ROM offsets 0xf800-0xffff with the copy
; of those ROM bytes the test puts at 0x7000, and last copies a routine into
; the RAM and runs it there.
; RAM: 0xf800 + 2w the bytes of window w that differ (w = 0-3: ports 11, 10,
; 9, 8), 0xf808 the byte the routine wrote, 0xf80a the count of bytes not 0
; found at the start, 0xf809 0x5a when done.
	org 0
	di
	ld sp,0
	jp main
	ds 0x66-$		; the NMI of a sound command: nothing to take
	retn
main:	ld hl,0xf800		; iy: the bytes not 0 of 0xf800-0xfffd
	ld bc,0x07fe
	ld iy,0
count:	ld a,(hl)
	or a
	jr z,count1
	inc iy
count1:	inc hl
	dec bc
	ld a,b
	or c
	jr nz,count
	ld hl,0xa55a		; 1000 words of stack, 0xf830-0xffff
	ld b,250
fill:	push hl
	push hl
	push hl
	push hl
	djnz fill
	ld sp,0
	ld bc,0x030b		; port 11, bank 3: ROM 0xc000-0xffff at 0x8000
	ld hl,0xb800
	call compare
	ld (0xf800),ix
	ld bc,0x070a		; port 10, bank 7: ROM 0xe000-0xffff at 0xc000
	ld hl,0xd800
	call compare
	ld (0xf802),ix
	ld bc,0x0f09		; port 9, bank 15: ROM 0xf000-0xffff at 0xe000
	ld hl,0xe800
	call compare
	ld (0xf804),ix
	ld bc,0x1f08		; port 8, bank 31: ROM 0xf800-0xffff at 0xf000
	ld hl,0xf000
	call compare
	ld (0xf806),ix
	ld hl,routine		; the routine, run from the RAM
	ld de,0xfc00
	ld bc,routine_end-routine
	ldir
	call 0xfc00
	ld (0xf80a),iy
	ld a,0x5a
	ld (0xf809),a
done:	jr done

; Selects bank b of the window of port c, then counts in ix the bytes of the
; 2048 at hl that differ from those at 0x7000.
compare:
	in a,(c)
	ld de,0x7000
	ld bc,0x0800
	ld ix,0
cmp1:	ld a,(de)
	cp (hl)
	jr z,cmp2
	inc ix
cmp2:	inc hl
	inc de
	dec bc
	ld a,b
	or c
	jr nz,cmp1
	ret

routine:
	ld a,0x77
	ld (0xf808),a
	ret
routine_end:
