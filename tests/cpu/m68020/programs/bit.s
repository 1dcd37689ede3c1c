| Single-bit operations and Scc: one instruction per label. Forms that an
| assembler would reject or rewrite are given as words.
        .text
        .irp    cc, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
        .globl  scc_d_\cc
scc_d_\cc:      .word   0x50c0 + \cc * 0x100            | Scc d0 of condition cc
        .endr
        .globl  st_pi7, sf_pd7, seq_pi, sne_pd, st_di, sf_al
        .globl  btst_d_d, bchg_d_d, bclr_d_d, bset_d_d, btst_d_ai, bset_d_di, btst_i_d_9, btst_i_d_33
        .globl  btst_i_ai_9, bchg_i_pi7, bchg_i_pi3, bclr_i_al, btst_d_i, btst_i_pcdi, bclr_d_pd7
st_pi7:         st      (%a7)+
sf_pd7:         sf      -(%a7)
seq_pi:         seq     (%a2)+
sne_pd:         sne     -(%a2)
st_di:          st      (4,%a0)
sf_al:          sf      0x3000:l
btst_d_d:       btst    %d1,%d0
bchg_d_d:       bchg    %d1,%d0
bclr_d_d:       bclr    %d1,%d0
bset_d_d:       bset    %d1,%d0
btst_d_ai:      btst    %d1,(%a0)
bset_d_di:      bset    %d1,(4,%a0)
btst_i_d_9:     btst    #9,%d0
btst_i_d_33:    .word   0x0800, 33                      | btst #33,d0
btst_i_ai_9:    .word   0x0810, 9                       | btst #9,(a0)
bchg_i_pi7:     bchg    #0,(%a7)+
bchg_i_pi3:     bchg    #0,(%a3)+
bclr_i_al:      .word   0x08b9, 3, 0, 0x3000            | bclr #3,0x3000:l
btst_d_i:       .word   0x033c, 0xff00                  | btst d1,#0x00, 0xff in the high byte
btst_i_pcdi:    .word   0x083a, 7, 0xfffc               | btst #7,(-4,pc): the opcode's high byte
bclr_d_pd7:     bclr    %d1,-(%a7)
