| The benchmark's arithmetic and branch loop: register adds, subtracts,
| logic, shifts and compares with a taken and an untaken branch per pass,
| 200000 passes, then done.
        .text
        .globl  start, done
start:  lea     0x8000,%sp
        move.l  #199999,%d7
        moveq   #1,%d0
        moveq   #3,%d1
        moveq   #0,%d2
pass:   add.l   %d0,%d1
        sub.l   %d1,%d2
        eor.l   %d2,%d0
        lsl.l   #1,%d0
        addq.l  #1,%d0
        cmp.l   %d1,%d2
        bgt.s   skip
        not.l   %d2
skip:   tst.l   %d0
        beq.s   never
        subq.l  #1,%d7
        bpl.s   pass
done:   bra.s   done
never:  illegal
