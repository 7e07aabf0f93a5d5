// Heap allocations made so far by this benchmark program.
#pragma once

long heap_allocations_so_far();
