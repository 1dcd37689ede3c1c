/* Shared by the conformance programs: fixed-width types, the result area
   and the entry point. On the 68000 program_entry calls the program's run
   function; on the host the test calls it directly. */
#ifndef M68K_RUNTIME_H
#define M68K_RUNTIME_H
#include <stdint.h>

/* Words of the result area that a program may fill. */
#define RESULT_WORDS 256

#ifdef M68K_TARGET
#define PROGRAM(run) \
    void program_entry(uint32_t *out); \
    void program_entry(uint32_t *out) { run(out); }
#else
#define PROGRAM(run)
#endif

/* A small generator that gives both builds the same numbers. */
static inline uint32_t lcg_next(uint32_t *state)
{
    *state = *state * 1103515245u + 12345u;
    return *state >> 8;
}

#endif
