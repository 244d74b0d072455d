// A fault in a function built with full debug information (see CMakeLists.txt), so that a
// debugger can tell its parameters' values.
#include "crash_parameters_helper.h"

#include <cstdint>

[[gnu::noinline]] __attribute__((no_sanitize("address", "undefined"))) void CrashTestWithParameters(int answer,
                                                                                                    const char* word)
{
    *reinterpret_cast<volatile int*>(uintptr_t{16}) = answer + word[0];
}

void CrashTestWithTheAnswer() { CrashTestWithParameters(42, "yard"); }
