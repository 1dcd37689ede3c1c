| Start-up stub of the cross-compiled conformance programs: the reset
| vectors point here; it calls program_entry with the address of the
| result area and then waits in a loop that the test recognises.
        .text
        .globl _start
        .globl _done
_start: move.l #0x00080000,-(%sp)
        jsr program_entry
        addq.l #4,%sp
_done:  bra.s _done
.section .note.GNU-stack,"",@progbits
