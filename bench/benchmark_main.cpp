// The benchmark program: counts heap allocations, so that each case can report
// how many one image takes (the counter must read 0).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // the counting operator new below uses malloc
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "bench/allocation_counter.h"

namespace {

long heap_allocations = 0;

}  // namespace

long heap_allocations_so_far() { return heap_allocations; }

void* operator new(std::size_t size) {
    ++heap_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
