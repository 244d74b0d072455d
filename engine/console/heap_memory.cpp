/*
 * Reads and trims the C heap through glibc's malloc extensions.
 */
#include "engine/console/heap_memory.h"

#include <malloc.h>

int64_t AllocatedHeapBytes()
{
    return static_cast<int64_t>(mallinfo2().uordblks);
}

void TrimHeap()
{
    malloc_trim(0);
}
