; The Neo-Geo sound CPU runs a loop from its 16 KB bank window at 0x8000,
; bank 2 selected. The test puts at 0x10 into bank 2 a loop that counts in
; the word at 0xf800, and at the same place of bank 3 one that counts in the
; word at 0xf802.
	org 0
	di
	ld sp,0
	jp main
	ds 0x66-$		; the NMI of a sound command: nothing to take
	retn
main:	ld bc,0x020b		; port 11, bank 2: ROM 0x8000-0xbfff at 0x8000
	in a,(c)
	jp 0x8010
