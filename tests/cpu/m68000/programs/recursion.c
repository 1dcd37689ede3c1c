/* Recursion: Ackermann, naive Fibonacci, towers of Hanoi, mutual recursion
   and a recursive permutation count of the eight queens. */
#include "m68k_runtime.h"

/* Plain recursive functions run on fixed arguments, with each result put in the next word of out.
   They share no state; hanoi alone also reports through a pointer, which it hands down the whole
   recursion. */
static uint32_t ackermann(uint32_t m, uint32_t n)
{
    if (m == 0)
        return n + 1;
    if (n == 0)
        return ackermann(m - 1, 1);
    return ackermann(m - 1, ackermann(m, n - 1));
}

static uint32_t fib(uint32_t n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

static uint32_t hanoi(int n, int from, int to, int via, uint32_t *trace)
{
    if (n == 0)
        return 0;
    /* The smaller tower moves aside before this move is mixed into trace, so trace depends on the
       order of moves. The count is 2^n - 1, 1023 for n = 10. */
    uint32_t moves = hanoi(n - 1, from, via, to, trace);
    *trace = (*trace * 31u) ^ (uint32_t)(from * 4 + to);
    return moves + 1 + hanoi(n - 1, via, to, from, trace);
}

static int is_odd(uint32_t n);
static int is_even(uint32_t n) { return n == 0 ? 1 : is_odd(n - 1); }
static int is_odd(uint32_t n) { return n == 0 ? 0 : is_even(n - 1); }

static uint32_t queens(int row, uint32_t cols, uint32_t diag1, uint32_t diag2)
{
    if (row == 8)
        return 1;
    uint32_t count = 0;
    for (int c = 0; c < 8; c++) {
        /* row + c is constant along one diagonal and row - c along the other; adding 7 keeps that
           shift within 0 to 14. */
        const uint32_t bit = 1u << c, d1 = 1u << (row + c), d2 = 1u << (row - c + 7);
        if (!(cols & bit) && !(diag1 & d1) && !(diag2 & d2))
            count += queens(row + 1, cols | bit, diag1 | d1, diag2 | d2);
    }
    return count;
}

void recursion_run(uint32_t *out)
{
    int n = 0;
    out[n++] = ackermann(2, 3);
    out[n++] = ackermann(3, 3);
    for (uint32_t i = 0; i < 20; i += 3)
        out[n++] = fib(i);
    uint32_t trace = 1;
    out[n++] = hanoi(10, 1, 3, 2, &trace);
    out[n++] = trace;
    /* Packs both answers: 501 is not even and 333 is odd, so the word is 2. */
    out[n++] = (uint32_t)is_even(501) | (uint32_t)is_odd(333) << 1;
    out[n++] = queens(0, 0, 0, 0);
}

PROGRAM(recursion_run)
