| A program of the 68000 instruction set over the arithmetic, logic, shift,
| rotate, bit and Scc families: 64-bit sums, differences and negations
| through the extended forms, a bitwise CRC-32, a count of set bits by
| rotating through X, a bitmap built and read with BSET and BTST, a count of
| table entries above a bound through CMP and Scc, and the flags of each
| step folded into a log. Results go to 0x3000 on; it ends in an idle loop
| at "done". Both 68000-family cores run it and must agree.
        .text
        .set    OUT, 0x3000
start:  lea     0x8000,%sp
        lea     OUT,%a5

        | 64-bit arithmetic: (d1:d0) and (d3:d2) summed, subtracted, negated.
        move.l  #0x89abcdef,%d0
        move.l  #0x01234567,%d1
        move.l  #0x76543211,%d2
        move.l  #0xfedcba98,%d3
        move.l  %d0,%d4
        move.l  %d1,%d5
        add.l   %d2,%d4
        addx.l  %d3,%d5
        move.l  %d5,(%a5)+
        move.l  %d4,(%a5)+
        scs     %d6                     | the carry out of the high half
        move.l  %d0,%d4
        move.l  %d1,%d5
        sub.l   %d2,%d4
        subx.l  %d3,%d5
        move.l  %d5,(%a5)+
        move.l  %d4,(%a5)+
        neg.l   %d0
        negx.l  %d1
        move.l  %d1,(%a5)+
        move.l  %d0,(%a5)+

        | Memory chains through -(An): 0x00ff + 0x0001 over three bytes.
        lea     OUT+0x100,%a0
        move.l  #0x0000ff00,(%a0)+      | x = 0x00ff00 at OUT+0x101..0x103
        move.l  #0x00000101,(%a0)+      | y = 0x000101 at OUT+0x105..0x107
        lea     OUT+0x104,%a1
        lea     OUT+0x108,%a2
        andi.b  #0xef,%ccr              | X clear
        cmp.w   %d0,%d0                 | Z set, X kept
        addx.b  -(%a2),-(%a1)
        addx.b  -(%a2),-(%a1)
        addx.b  -(%a2),-(%a1)
        scs     (%a5)+                  | carry out of the top byte
        seq     (%a5)+                  | Z stays set only when every byte was 0

        | CRC-32 of crc_data, one bit at a time.
        moveq   #-1,%d0
        move.l  #0xedb88320,%d4
        lea     crc_data,%a0
        moveq   #crc_len-1,%d2
1:      moveq   #0,%d1
        move.b  (%a0)+,%d1
        eor.l   %d1,%d0
        moveq   #7,%d3
2:      lsr.l   #1,%d0
        bcc.s   3f
        eor.l   %d4,%d0
3:      dbf     %d3,2b
        dbf     %d2,1b
        not.l   %d0
        addq.l  #2,%a5                  | align
        move.l  %d0,(%a5)+

        | Set bits of 0xc3a5f00f by rotating through X.
        move.l  #0xc3a5f00f,%d0
        moveq   #0,%d1
        moveq   #0,%d2
        moveq   #31,%d3
4:      roxl.l  #1,%d0
        addx.l  %d2,%d1
        dbf     %d3,4b
        move.l  %d1,(%a5)+
        move.l  %d0,(%a5)+              | rotated 32 times through X: where it started, one bit on

        | A bitmap: the multiples of 3 below 64 set, then counted.
        lea     OUT+0x120,%a0
        clr.l   (%a0)
        clr.l   4(%a0)
        moveq   #0,%d0
5:      move.l  %d0,%d1
        lsr.l   #3,%d1
        move.l  %d0,%d2
        not.b   %d2                     | bit 7 - n mod 8: bit 0 of byte 0 is the highest number
        bset    %d2,0(%a0,%d1.w)
        addq.w  #3,%d0
        cmpi.w  #64,%d0
        blt.s   5b
        moveq   #0,%d3
        moveq   #63,%d0
6:      move.l  %d0,%d1
        lsr.l   #3,%d1
        move.l  %d0,%d2
        not.b   %d2
        btst    %d2,0(%a0,%d1.w)
        seq     %d4
        addq.b  #1,%d4                  | 1 when set, 0 when clear
        add.b   %d4,%d3
        dbf     %d0,6b
        move.l  %d3,(%a5)+

        | Entries of a signed table above -3, and below 100 unsigned.
        lea     table,%a0
        moveq   #7,%d0
        moveq   #0,%d1
        moveq   #0,%d2
7:      move.w  (%a0)+,%d3
        cmpi.w  #-3,%d3
        sgt     %d4
        sub.b   %d4,%d1                 | + 1 when greater
        cmp.w   #100,%d3
        scs     %d4
        neg.b   %d4
        add.b   %d4,%d2
        dbf     %d0,7b
        move.l  %d1,(%a5)+
        move.l  %d2,(%a5)+

        | Shifts that lose bits and the flags they leave, folded into a log.
        moveq   #0,%d7
        move.l  #0x40000001,%d0
        asl.l   #2,%d0                  | V set, C set
        bsr.s   flags
        or.w    %d1,%d7
        lsl.w   #5,%d7
        move.w  #0x8001,%d0
        asr.w   #1,%d0                  | N set, C set
        bsr.s   flags
        or.w    %d1,%d7
        lsl.w   #5,%d7
        moveq   #5,%d1
        moveq   #0x70,%d0
        ror.b   %d1,%d0
        tst.b   %d0
        smi     %d2
        eor.b   %d2,%d0
        or.w    %d0,%d7
        move.l  %d7,(%a5)+
        move.w  %d6,(%a5)+
        tst.w   %d6
done:   bra.s   done

| N, Z, V and C as bits 3-0 of d1, through Scc, which leaves the flags alone.
flags:  smi     %d1
        seq     %d2
        svs     %d3
        scs     %d4
        andi.l  #8,%d1
        andi.l  #4,%d2
        andi.l  #2,%d3
        andi.l  #1,%d4
        or.b    %d2,%d1
        or.b    %d3,%d1
        or.b    %d4,%d1
        rts

table:  .word   -5, -3, -2, 0, 99, 100, 0x7fff, -1
crc_data: .ascii "The quick brown fox jumps over the lazy dog"
        .set    crc_len, . - crc_data
        .even
