/* Sorting signed and unsigned keys: quicksort with insertion sort for short
   runs, a heap sort of the same data, and checks of their order. */
#include "m68k_runtime.h"

/* Fills three static arrays from one seed, sorts the two signed ones with quicksort and the
   unsigned one with heapsort, then writes a count of ordered neighbours, a checksum and samples to
   out. The checksum rotates between elements, so it depends on position as well as content. */
#define COUNT 400

static int32_t a[COUNT], b[COUNT];
static uint16_t u[COUNT];

static void insertion(int32_t *v, int lo, int hi)
{
    for (int i = lo + 1; i <= hi; i++) {
        int32_t key = v[i];
        int j = i - 1;
        /* j >= lo must be tested first, or v[j] would be read below the range. */
        while (j >= lo && v[j] > key) {
            v[j + 1] = v[j];
            j--;
        }
        v[j + 1] = key;
    }
}

static void quicksort(int32_t *v, int lo, int hi)
{
    /* Ranges of nine elements or fewer leave the loop for insertion. */
    while (hi - lo > 8) {
        int32_t pivot = v[lo + (hi - lo) / 2];
        int i = lo, j = hi;
        /* Both scans stop on keys equal to the pivot, so they stay inside the range without a
           bounds check. */
        while (i <= j) {
            while (v[i] < pivot) i++;
            while (v[j] > pivot) j--;
            if (i <= j) {
                int32_t t = v[i];
                v[i] = v[j];
                v[j] = t;
                i++;
                j--;
            }
        }
        /* Recursing into the shorter side and looping on the longer keeps the stack depth
           logarithmic. */
        if (j - lo < hi - i) {
            quicksort(v, lo, j);
            lo = i;
        } else {
            quicksort(v, i, hi);
            hi = j;
        }
    }
    insertion(v, lo, hi);
}

static void sift(uint16_t *v, int start, int end)
{
    int root = start;
    while (2 * root + 1 <= end) {
        int child = 2 * root + 1;
        if (child + 1 <= end && v[child] < v[child + 1])
            child++;
        if (v[root] >= v[child])
            return;
        uint16_t t = v[root];
        v[root] = v[child];
        v[child] = t;
        root = child;
    }
}

static void heapsort(uint16_t *v, int n)
{
    /* (n - 2) / 2 is the last node with a child, 199 for 400 keys; later nodes are already heaps. */
    for (int start = (n - 2) / 2; start >= 0; start--)
        sift(v, start, n - 1);
    /* The largest key moves to the end, and the heap shrinks by one before sifting. */
    for (int end = n - 1; end > 0; end--) {
        uint16_t t = v[0];
        v[0] = v[end];
        v[end] = t;
        sift(v, 0, end - 1);
    }
}

void sort_run(uint32_t *out)
{
    uint32_t seed = 99;
    for (int i = 0; i < COUNT; i++) {
        a[i] = (int32_t)((lcg_next(&seed) << 8) - 0x40000000u);
        /* The C remainder keeps the sign of a[i], so b ranges from -999 to 999. */
        b[i] = a[i] % 1000;
        u[i] = (uint16_t)lcg_next(&seed);
    }
    quicksort(a, 0, COUNT - 1);
    quicksort(b, 0, COUNT - 1);
    heapsort(u, COUNT);
    uint32_t ordered = 0, sum = 0;
    for (int i = 1; i < COUNT; i++) {
        ordered += a[i - 1] <= a[i];
        ordered += b[i - 1] <= b[i];
        ordered += u[i - 1] <= u[i];
    }
    for (int i = 0; i < COUNT; i++)
        sum = (sum << 1 | sum >> 31) ^ (uint32_t)a[i] ^ (uint32_t)b[i] ^ u[i];
    /* Three arrays with 399 neighbour pairs each give 1197 when all are sorted. */
    out[0] = ordered;
    out[1] = sum;
    for (int i = 0; i < 16; i++) {
        out[2 + i] = (uint32_t)a[i * 25];
        out[18 + i] = (uint32_t)b[i * 25];
        out[34 + i] = u[i * 25];
    }
}

PROGRAM(sort_run)
