/* A small stack-machine interpreter running three bytecode programs:
   iterative Fibonacci, Euclid's GCD over pairs, and a prime sieve count. */
#include "m68k_runtime.h"

enum { PUSH, LOAD, STORE, ADD, SUB, MUL, MOD, LT, JZ, JMP, DUP, SWAP, DROP, HALT };

/* sp indexes the next free slot and pc counts int16_t cells, operands included, so jump targets
   are absolute cell indexes. The bytecode itself must stay within the 32 slots and never pop an
   empty stack. */
static int32_t run(const int16_t *code, int32_t *vars)
{
    int32_t stack[32];
    int sp = 0, pc = 0;
    for (;;) {
        const int16_t op = code[pc++];
        switch (op) {
        case PUSH: stack[sp++] = code[pc++]; break;
        case LOAD: stack[sp++] = vars[code[pc++]]; break;
        case STORE: vars[code[pc++]] = stack[--sp]; break;
        /* Unsigned arithmetic makes overflow wrap instead of being undefined: fib(48), 4807526976,
           comes out as 512559680. */
        case ADD: sp--; stack[sp - 1] = (int32_t)((uint32_t)stack[sp - 1] + (uint32_t)stack[sp]); break;
        case SUB: sp--; stack[sp - 1] = (int32_t)((uint32_t)stack[sp - 1] - (uint32_t)stack[sp]); break;
        case MUL: sp--; stack[sp - 1] = (int32_t)((uint32_t)stack[sp - 1] * (uint32_t)stack[sp]); break;
        /* A zero divisor yields 0 and never reaches the division. */
        case MOD: sp--; stack[sp - 1] = stack[sp] ? stack[sp - 1] % stack[sp] : 0; break;
        case LT: sp--; stack[sp - 1] = stack[sp - 1] < stack[sp]; break;
        /* The target is read before the test, so a nonzero value falls through to the next
           instruction; the tested value is popped either way. */
        case JZ: { int16_t t = code[pc++]; if (!stack[--sp]) pc = t; break; }
        case JMP: pc = code[pc]; break;
        case DUP: stack[sp] = stack[sp - 1]; sp++; break;
        case SWAP: { int32_t t = stack[sp - 1]; stack[sp - 1] = stack[sp - 2]; stack[sp - 2] = t; break; }
        case DROP: sp--; break;
        /* HALT has no case of its own and ends here, as an unknown opcode would; an empty stack
           returns 0. */
        default: return sp ? stack[sp - 1] : 0;
        }
    }
}

/* v0 = a, v1 = b, v2 = n: fib(n) */
static const int16_t fib[] = {
    PUSH, 0, STORE, 0, PUSH, 1, STORE, 1,
    /* 8 */ LOAD, 2, JZ, 32,
    LOAD, 0, LOAD, 1, ADD, LOAD, 1, STORE, 0, STORE, 1,
    /* 23 */ LOAD, 2, PUSH, 1, SUB, STORE, 2,
    /* 30 */ JMP, 8,
    /* 32 */ LOAD, 0, HALT,
};

/* v0 = a, v1 = b: gcd(a, b) */
static const int16_t gcd[] = {
    /* 0 */ LOAD, 1, JZ, 17,
    LOAD, 0, LOAD, 1, MOD, LOAD, 1, STORE, 0, STORE, 1, JMP, 0,
    /* 17 */ LOAD, 0, HALT,
};

/* v0 = i, v1 = count, v2 = limit, v3 = j, v4 = prime flag */
static const int16_t primes[] = {
    PUSH, 2, STORE, 0, PUSH, 0, STORE, 1,
    /* 8 */ LOAD, 0, LOAD, 2, LT, JZ, 72,
    PUSH, 1, STORE, 4, PUSH, 2, STORE, 3,
    /* 23 */ LOAD, 3, LOAD, 3, MUL, LOAD, 0, PUSH, 1, ADD, LT, JZ, 56,
    /* 36 */ LOAD, 0, LOAD, 3, MOD, JZ, 52,
    /* 43 */ LOAD, 3, PUSH, 1, ADD, STORE, 3, JMP, 23,
    /* 52 */ PUSH, 0, STORE, 4,
    /* 56 */ LOAD, 1, LOAD, 4, ADD, STORE, 1, LOAD, 0, PUSH, 1, ADD, STORE, 0, JMP, 8,
    /* 72 */ LOAD, 1, HALT,
};

void interp_run(uint32_t *out)
{
    int32_t vars[8];
    int n = 0;
    for (int32_t i = 0; i < 20; i++) {
        /* The program counts vars[2] down to zero, so it must be set again for each run. */
        vars[2] = i * 3;
        out[n++] = (uint32_t)run(fib, vars);
    }
    uint32_t seed = 7;
    for (int i = 0; i < 20; i++) {
        /* Adding 1 keeps both operands between 1 and 50000, never zero. */
        vars[0] = (int32_t)(lcg_next(&seed) % 50000) + 1;
        vars[1] = (int32_t)(lcg_next(&seed) % 50000) + 1;
        out[n++] = (uint32_t)run(gcd, vars);
    }
    /* Limits 10, 100 and 1000 give 4, 25 and 168, the primes below each; the bytecode sets its
       other variables itself. */
    for (int32_t limit = 10; limit <= 1000; limit *= 10) {
        vars[2] = limit;
        out[n++] = (uint32_t)run(primes, vars);
    }
}

PROGRAM(interp_run)
