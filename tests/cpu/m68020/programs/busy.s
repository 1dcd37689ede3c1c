| A busy program for the benchmark: nested DBF loops that copy a block back
| and forth with MOVE through (An)+ and -(An), call a subroutine with a
| stack frame and classify values with Bcc; it ends in an idle loop at done.
        .text
start:  lea     0x8000,%sp
        move.w  #199,%d7
outer:  lea     0x20000,%a0
        lea     0x21000,%a1
        move.w  #255,%d6
copy:   move.l  (%a0)+,(%a1)+
        move.w  -2(%a0),%d0
        bmi.s   neg
        moveq   #1,%d1
        bra.s   on
neg:    moveq   #-1,%d1
on:     dbf     %d6,copy
        bsr.s   swapper
        dbf     %d7,outer
done:   bra.s   done

swapper:
        link    %a6,#-8
        move.l  %a1,-4(%a6)
        movea.l -4(%a6),%a2
        lea     -64(%a2),%a2
        moveq   #15,%d5
back:   move.l  -(%a2),%d4
        swap    %d4
        ext.l   %d4
        exg     %d4,%d3
        dbf     %d5,back
        unlk    %a6
        rts
