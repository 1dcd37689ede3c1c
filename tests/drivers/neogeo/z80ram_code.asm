; The Neo-Geo sound CPU runs a routine copied into its work RAM, ending on
; the RAM's last byte: the routine sums the 256 bytes of a table the test
; puts in the ROM at 0x7000, calling a subroutine of the ROM for each byte.
; RAM: 0xf800 the sum (a word), 0xf802 0x5a when done.
	org 0
	di
	ld sp,0xf900
	jp main
	ds 0x66-$		; the NMI of a sound command: nothing to take
	retn
main:	ld hl,routine
	ld de,0x10000-(routine_end-routine)
	ld bc,routine_end-routine
	ldir
	call 0x10000-(routine_end-routine)
	ld (0xf800),hl
	ld a,0x5a
	ld (0xf802),a
done:	jr done

add_a:	add a,l			; hl += a
	ld l,a
	ret nc
	inc h
	ret

routine:			; copied to the RAM: hl = the table's sum
	ld hl,0
	ld de,0x7000
	ld b,0
sum:	ld a,(de)
	call add_a
	inc de
	djnz sum
	ret
routine_end:
