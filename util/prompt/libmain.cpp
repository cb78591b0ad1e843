// PROMPT's start-up: the library refuses to load without a local heap.
#include "../common/libstart.h"
#include "prompt.h"

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) { return util_common::library_may_start(heap_size, "PROMPT"); }
