// The PC services the platform's own logic reaches the hardware through: the
// I/O ports, conventional memory, the video BIOS interrupt and the retrace
// wait. The stand-in for the PC (osd/pc) fills the record; tests fill it with
// register models of the cards.
#pragma once
#include <cstdint>

// The registers of a real-mode interrupt call that these callers use.
struct PcRegisters {
    uint16_t ax, bx, cx, dx;
};

struct PcIo {
    int (*inportb)(int port);
    void (*outportb)(int port, int value);
    void (*outportw)(int port, int value);   // a word write: low byte to port, high byte to port + 1
    uint32_t (*inportl)(int port);
    void (*outportl)(int port, uint32_t value);
    // Writes to conventional memory at a physical address (the 0xa0000 window
    // of a VGA mode reaches the planes that the sequencer's map mask selects).
    void (*memory_write)(uint32_t address, const uint8_t *bytes, int count);
    // Reads of conventional memory (the video BIOS at 0xc0000).
    void (*memory_read)(uint32_t address, uint8_t *bytes, int count);
    void (*int10)(PcRegisters *regs);      // interrupt 0x10 through the DPMI host
    void (*vsync)();                       // waits for the next vertical retrace
    void (*disable_interrupts)();
    void (*enable_interrupts)();
};
// Null while no PC stand-in is attached.
extern PcIo *pc_io;
