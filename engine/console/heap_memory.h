#pragma once
// The heap in use, the memory figure of a program whose memory is freed as soon as it is
// unreferenced (there is no collector to report on).
#include <cstdint>

int64_t AllocatedHeapBytes();
// Hands free heap memory back to the system.
void TrimHeap();
