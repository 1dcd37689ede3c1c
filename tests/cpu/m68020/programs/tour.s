| A tour of the exceptions and interrupts, for every model: D7 holds the
| model (1 68000, 2 68010, 3 68EC020, 4 68020) when it starts. It takes
| TRAP, the zero divide, CHK, TRAPV, a privilege violation from user state,
| ILLEGAL, an interrupt that ends a STOP, and on the later models a moved
| vector base, a format error and (68020) an interrupt in master state;
| each handler checks its frame (handlers may change D0 and A0). The result goes out byte by byte at PORT:
| "PASS" or "FAIL" and the letter of the step that failed. It ends at done,
| where the test raises level 3 whenever the processor is stopped.
        .text
        .globl  start, done
        .set    PORT, 0xfff000
        .set    USTACK, 0x7000
        .set    MSTACK, 0x6000
        .set    TABLE2, 0x3000
start:  lea     0x9000,%sp
        moveq   #0,%d6                  | traps taken
        moveq   #0,%d5                  | interrupts taken
        moveq   #0,%d3                  | traps through the moved table
        clr.l   mtest
        move.l  #h_illegal,0x10:w
        move.l  #h_zdiv,0x14:w
        move.l  #h_chk,0x18:w
        move.l  #h_trapv,0x1c:w
        move.l  #h_priv,0x20:w
        move.l  #h_format,0x38:w
        move.l  #h_irq,0x6c:w
        move.l  #h_trap0,0x80:w

        moveq   #0x61,%d4                | step a
at_trap0: trap  #0
after_trap0:
        cmp.l   #1,%d6
        bne     fail

        moveq   #0x62,%d4                | step b
        moveq   #0,%d1
        move.l  #100,%d2
at_div: divu.w  %d1,%d2
after_div:
        cmp.l   #2,%d6
        bne     fail
        cmp.l   #100,%d2                | the dividend untouched
        bne     fail

        moveq   #0x63,%d4                | step c
        moveq   #10,%d1
        moveq   #11,%d0
at_chk: chk.w   %d1,%d0
after_chk:
        cmp.l   #3,%d6
        bne     fail

        moveq   #0x64,%d4                | step d
        move.w  #0x2702,%sr             | V set
at_trapv: trapv
after_trapv:
        cmp.l   #4,%d6
        bne     fail

        moveq   #0x65,%d4                | step e
        move.l  #USTACK,%a0
        move.l  %a0,%usp
        move.w  #0x0000,%sr             | user state, on the user stack
        cmp.l   #USTACK,%sp
        bne     fail
at_priv: move.w #0x2700,%sr             | privileged: the handler returns past it, in supervisor state
        cmp.l   #5,%d6
        bne     fail
        move.w  %sr,%d0                 | allowed on the 68000, privileged later: supervisor now
        btst    #13,%d0
        beq     fail

        moveq   #0x66,%d4                | step f
at_illegal: illegal
        cmp.l   #6,%d6
        bne     fail

        moveq   #0x67,%d4                | step g
at_stop: stop   #0x2000                 | level 3 ends it
        cmp.l   #1,%d5
        bne     fail
        move.w  %sr,%d0
        and.w   #0x0700,%d0
        bne     fail                    | the mask is back at 0

        cmp.l   #1,%d7
        beq     pass                    | the 68000 has no vector base and one frame format

        moveq   #0x68,%d4                | step h
        lea     TABLE2,%a0              | a copy of the table with TRAP #1 elsewhere
        suba.l  %a1,%a1
        move.w  #255,%d0
copy:   move.l  (%a1)+,(%a0)+
        dbf     %d0,copy
        move.l  #h_trap1,TABLE2+0x84
        lea     TABLE2,%a0
        movec   %a0,%vbr
        trap    #1
        moveq   #0,%d0
        movec   %d0,%vbr
        cmp.l   #1,%d3
        bne     fail

        moveq   #0x69,%d4                | step i
        move.w  #0xf000,-(%sp)          | a frame of format 15: a format error
        clr.l   -(%sp)
        move.w  #0x2700,-(%sp)
        move.l  %sp,%a2
at_rte: rte
after_format:
        cmp.l   #7,%d6
        bne     fail
        cmp.l   %a2,%sp
        bne     fail                    | nothing popped: the handler dropped both frames
        addq.l  #8,%sp

        cmp.l   #4,%d7
        bne     pass

        moveq   #0x6a,%d4                | step j: an interrupt in master state
        lea     MSTACK,%a0
        movec   %a0,%msp
        move.l  %sp,%a3
        move.l  #1,mtest
        ori.w   #0x1000,%sr             | onto the master stack
        cmp.l   #MSTACK,%sp
        bne     fail
at_mstop: stop  #0x3000
        move.w  %sr,%d0
        btst    #12,%d0
        beq     fail                    | back in master state
        cmp.l   #MSTACK,%sp
        bne     fail
        cmp.l   #2,%d5
        bne     fail
        andi.w  #0xefff,%sr             | back onto the interrupt stack
        cmp.l   %a3,%sp
        bne     fail

pass:   lea     msg_pass,%a0
        bra.s   print
fail:   lea     msg_fail,%a0
        move.b  %d4,msg_fail+5
print:  move.b  (%a0)+,%d0
        beq     done
        move.b  %d0,PORT
        bra.s   print
done:   .word   0x60fe                  | bra.s done: the end, where the test stops

| ---- handlers ------------------------------------------------------------------------------
| The frame's format word when the model has one: 0(sp) SR, 2(sp) PC,
| 6(sp) format and vector offset, 8(sp) the instruction address of format 2.
h_trap0:
        cmp.l   #after_trap0,2(%sp)
        bne     fail
        cmp.l   #1,%d7
        beq.s   1f
        cmp.w   #0x0080,6(%sp)
        bne     fail
1:      addq.l  #1,%d6
        rte

| Vectors 5 to 7: format 2 on the 68EC020 and 68020, format 0 on the 68010.
| D0 holds the vector offset, A0 the instruction's address.
check_fmt2:
        cmp.l   #1,%d7
        beq.s   2f
        cmp.l   #2,%d7
        beq.s   1f
        or.w    #0x2000,%d0
        cmp.w   6+4(%sp),%d0
        bne     fail
        cmp.l   8+4(%sp),%a0
        bne     fail
        rts
1:      cmp.w   6+4(%sp),%d0
        bne     fail
2:      rts

h_zdiv: cmp.l   #after_div,2(%sp)
        bne     fail
        move.w  #0x14,%d0
        lea     at_div,%a0
        bsr     check_fmt2
        addq.l  #1,%d6
        rte

h_chk:  cmp.l   #after_chk,2(%sp)
        bne     fail
        move.w  (%sp),%d0
        btst    #3,%d0
        bne     fail                    | N clear: above the bound
        move.w  #0x18,%d0
        lea     at_chk,%a0
        bsr     check_fmt2
        addq.l  #1,%d6
        rte

h_trapv:
        cmp.l   #after_trapv,2(%sp)
        bne     fail
        move.w  #0x1c,%d0
        lea     at_trapv,%a0
        bsr     check_fmt2
        addq.l  #1,%d6
        rte

| The privilege violation stacks the instruction's own address and the user
| SR; the handler steps past the 4-byte MOVE and returns in supervisor state.
h_priv: cmp.l   #at_priv,2(%sp)
        bne     fail
        move.w  (%sp),%d0
        btst    #13,%d0
        bne     fail
        or.w    #0x2000,(%sp)
        addq.l  #4,2(%sp)
        addq.l  #1,%d6
        rte

h_illegal:
        cmp.l   #at_illegal,2(%sp)
        bne     fail
        addq.l  #2,2(%sp)
        addq.l  #1,%d6
        rte

| Level 3: after STOP the stacked PC is past its immediate. In master state
| the handler runs on the interrupt stack above a throwaway frame.
h_irq:  addq.l  #1,%d5
        lea     mtest,%a0               | TST (d16,PC) would be the 68020's alone
        tst.l   (%a0)
        bne.s   1f
        cmp.l   #at_stop+4,2(%sp)
        bne     fail
        rte
1:      move.w  %sr,%d0
        btst    #12,%d0
        bne     fail                    | M is clear in the handler
        cmp.w   #0x106c,6(%sp)
        bne     fail                    | the throwaway frame
        cmp.l   #at_mstop+4,2(%sp)
        bne     fail
        move.l  %usp,%a0                | untouched by all of it
        cmp.l   #USTACK,%a0
        bne     fail
        rte

| The format error leaves the bad frame in place and stacks the RTE's address.
h_format:
        cmp.l   #at_rte,2(%sp)
        bne     fail
        cmp.w   #0x0038,6(%sp)
        bne     fail
        addq.l  #1,%d6
        lea     8(%sp),%sp              | this frame; the bad one stays for the check
        jmp     after_format

h_trap1:
        addq.l  #1,%d3
        rte

| The program's variables, in the same memory as its code.
        .even
mtest:  .long   0
msg_pass: .asciz "PASS"
msg_fail: .asciz "FAIL ?"
