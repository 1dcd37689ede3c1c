| Decimal arithmetic and TAS, one per label; the tests run one instruction
| from a label.
        .text
        .globl  abcd_rr, abcd_mm, abcd_mm_a7, sbcd_rr, sbcd_mm, sbcd_mm_a7, nbcd_d0, nbcd_ai, nbcd_pi7
        .globl  nbcd_pd7, nbcd_pi, pack_rr, pack_rr_adj, pack_mm, unpk_rr, unpk_mm, unpk_mm_a7
        .globl  tas_d0, tas_ai, tas_pi7, tas_pd7, tas_pi
abcd_rr:        abcd    %d1,%d0
abcd_mm:        abcd    -(%a1),-(%a0)
abcd_mm_a7:     abcd    -(%a7),-(%a7)
sbcd_rr:        sbcd    %d1,%d0
sbcd_mm:        sbcd    -(%a1),-(%a0)
sbcd_mm_a7:     sbcd    -(%a7),-(%a7)
nbcd_d0:        nbcd    %d0
nbcd_ai:        nbcd    (%a0)
nbcd_pi7:       nbcd    (%a7)+
nbcd_pd7:       nbcd    -(%a7)
nbcd_pi:        nbcd    (%a3)+
pack_rr:        pack    %d1,%d0,#0
pack_rr_adj:    pack    %d1,%d0,#-0x3030
pack_mm:        pack    -(%a0),-(%a1),#0
unpk_rr:        unpk    %d1,%d0,#0x3030
unpk_mm:        unpk    -(%a0),-(%a1),#0
unpk_mm_a7:     unpk    -(%a7),-(%a7),#0
tas_d0:         tas     %d0
tas_ai:         tas     (%a0)
tas_pi7:        tas     (%a7)+
tas_pd7:        tas     -(%a7)
tas_pi:         tas     (%a4)+
