#pragma once
// What the memory streams hold outside the heap.

#include "engine/base/base_types.h"

namespace zelmar {

/* The bytes that all memory streams hold in mapped memory (blocks of 2 MiB and more,
   which the heap does not see), for measuring what a reader holds. */
Int64 MemoryStreamsMappedBytes();

} // namespace zelmar
