| A 68000 program whose work RAM changes between frames in the ways the
| cheat searches look for: at each level-1 vblank interrupt a timer counts
| down, a status byte toggles bit 0, an energy byte falls every other frame
| and a score climbs by 2, while the lives byte and its neighbour stay put.
        .text
        .org 0
        .long 0x00010100                | stack: the top of work RAM
        .long start
        .org 0x64
        .long vblank                    | level 1 autovector
        .org 0x400
start:  lea 0x010000,%a0
        move.w #0x3f,%d0
fill:   move.l #0x55555555,(%a0)+       | work RAM 010000-0100ff: 0x55
        dbra %d0,fill
        move.b #0x50,0x010010           | timer
        move.b #0x80,0x010011           | status
        move.b #0x40,0x010012           | energy
        move.b #3,0x010013              | lives
        move.b #2,0x010014              | a byte one below the lives
        move.b #0x00,0x010015           | score
        move.w #0x2000,%sr              | interrupts on
idle:   bra.s idle

vblank: addq.w #1,0x010000              | frames
        subq.b #1,0x010010              | timer: -1 every frame
        eori.b #1,0x010011              | status: bit 0 toggles every frame
        btst #0,0x010001
        beq.s even
        subq.b #1,0x010012              | energy: -1 on odd frames
even:   addq.b #2,0x010015              | score: +2 every frame
        rte
.section .note.GNU-stack,"",@progbits
