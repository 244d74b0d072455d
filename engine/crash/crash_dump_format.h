#pragma once
// The pieces of a crash dump that the fault handler formats: the file name from the time of
// the crash, and the text before the stack trace. Nothing here allocates.
#include "engine/crash/safe_text.h"

#include <cstdint>

// "05Mar2011_143005.dump" for the local time given as seconds since the epoch plus the
// local zone's offset.
void AppendDumpFileName(TSafeText& out, int64_t localSeconds);

// The report's opening lines up to and including "Stack Trace:\n".
void AppendDumpHeader(TSafeText& out, const char* shownPath, const char* description, uintptr_t address);

inline constexpr const char* DUMP_SEPARATOR = "----------------------------------------------------------------\n\n";
