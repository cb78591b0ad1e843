// Internal interface of memory.cpp beyond kernel_internal.h.
#pragma once

#include <windows.h>

namespace win {

// Frees every block of the local heap of `instance` (its module or program instance is going away, and
// with it the data segment that held the heap in Windows). Handles of those blocks become stale.
void memory_free_local_heap(HINSTANCE instance);

}  // namespace win
