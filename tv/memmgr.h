// Memory for discardable buffers (group and control cell buffers) and the
// safety pool that tells when memory runs low.
#pragma once

#include <cstddef>

class TVMemMgr {
public:
    // Allocates size bytes into adr; adr stays null when refused (the safety
    // pool is used up).
    static void allocateDiscardable(void*& adr, size_t size);
    static void freeDiscardable(void* block);
    // A new safety pool of size bytes; 0 leaves none, which counts as exhausted.
    static void resizeSafetyPool(size_t size = 4096);
    static bool safetyPoolExhausted();
    // Releases the discardable buffers kept for reuse (none are kept).
    static void suspend() {}
};

// True when memory is low (the safety pool is used up).
bool lowMemory();
