| Instructions that raise exceptions, one per label: the engine tests start
| at a label and run one instruction.
        .text
        .globl  illegal_at, unclaimed_at, line_a_at, line_f_at
illegal_at:
        illegal
unclaimed_at:
        .word   0x4afa          | no row claims it
line_a_at:
        .word   0xa123
line_f_at:
        .word   0xf356          | bits 6-8 = 5: not a coprocessor row
