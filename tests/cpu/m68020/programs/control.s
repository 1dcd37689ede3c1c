| JMP, JSR, LEA, PEA, LINK, UNLK, RTS, NOP, SWAP, EXG, EXT and EXTB, one per
| label; the tests run one instruction from a label.
        .text
        .globl  jmp_ai, jmp_pcdi_self, jmp_aw, jsr_al, jsr_di_a7, jsr_pcix, lea_pcdi, lea_ix, pea_a7, pea_aw
        .globl  link_a6, link_a7, link_l_a6, unlk_a6, unlk_a7, rts_at, nop_at, swap_d0, exg_d2_a2
        .globl  ext_w_d0, ext_l_d0, extb_d3, lea_data
jmp_ai:         jmp     (%a0)
jmp_pcdi_self:  .word   0x4efa, 0xfffe          | jmp (-2,pc): to its own opcode
jmp_aw:         jmp     0x8000:w
jsr_al:         jsr     0x00123456:l
jsr_di_a7:      jsr     (16,%a7)
jsr_pcix:       .word   0x4ebb, 0x1000 + (lea_data - .)   | jsr (d8,pc,d1.w), brief format
lea_pcdi:       .word   0x41fa, lea_data - .    | lea (d16,pc),a0
lea_ix:         lea     (-4,%a1,%d1.l),%a2
pea_a7:         pea     (%a7)
pea_aw:         pea     0x9000:w
link_a6:        link.w  %a6,#-8
link_a7:        link.w  %a7,#0
link_l_a6:      link.l  %a6,#-0x10000
unlk_a6:        unlk    %a6
unlk_a7:        unlk    %a7
rts_at:         rts
nop_at:         nop
swap_d0:        swap    %d0
exg_d2_a2:      exg     %d2,%a2
ext_w_d0:       ext.w   %d0
ext_l_d0:       ext.l   %d0
extb_d3:        extb.l  %d3
lea_data:       .long   0
