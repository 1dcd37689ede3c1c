| A program of the 68000 instruction set that uses only moves and program
| flow: it builds a table in a loop, copies it backwards through a
| subroutine with a stack frame, walks a list of pointers, classifies values
| by the flags MOVE sets and calls through a jump table. It ends in an idle
| loop at "done". Both 68000-family cores run it and must agree.
        .text
| Labels stay local: the assembler then keeps every short branch as written.
start:  lea     0x8000,%sp
        lea     table,%a0
        moveq   #15,%d7                 | 16 entries
        moveq   #-7,%d0
fill:   move.w  %d0,%d1
        ext.l   %d1
        swap    %d1
        move.w  %d0,%d1                 | d1 = sign-extended word in both halves
        move.l  %d1,(%a0)+
        move.b  %d7,%d0                 | the next value comes from the counter
        ext.w   %d0
        exg     %d0,%d2
        moveq   #0,%d0
        move.b  %d2,%d0
        dbf     %d7,fill

        pea     table
        pea     copy
        bsr.w   reverse
        lea     8(%sp),%sp

        | Classify the copied longs by sign through Bcc.
        lea     copy,%a2
        lea     results,%a3
        moveq   #15,%d6
classify:
        move.l  (%a2)+,%d3
        bmi.s   negative
        beq.s   zero
        move.b  #1,(%a3)+
        bra.s   next
negative:
        move.b  #-1,(%a3)+
        bra.s   next
zero:   move.b  #0,(%a3)+
next:   dbf     %d6,classify

        | Walk an indexed table and a jump table.
        moveq   #2,%d4
        lea     jumps(%pc),%a4
        move.w  (%a4,%d4.w),%d5
        jsr     (%a4,%d5.w)
        movea.w #-2,%a5
        move.l  results(%pc),%d6
        move.w  table+6,%d0

done:   bra.s   done

| reverse(src, dst): copies 16 longs from src to dst in reverse order.
reverse:
        link    %a6,#-4
        movea.l 8(%a6),%a0              | dst
        movea.l 12(%a6),%a1             | src
        lea     64(%a1),%a1
        move.l  %a1,-4(%a6)
        moveq   #15,%d0
rev:    move.l  -(%a1),(%a0)+
        dbf     %d0,rev
        move.l  -4(%a6),%d2
        unlk    %a6
        rts

jumps:  .word   target0 - jumps, target1 - jumps
target0:
        moveq   #0x70,%d1
        rts
target1:
        moveq   #0x71,%d1
        move.l  %d1,0x7000
        rts

        .data
table:  .space  64
copy:   .space  64
results:
        .space  16
