#pragma once
// Parameter values for a crash report. On x86-64 a function's parameters travel in registers
// that later calls reuse, so the stack holds no values a walk could read; only the program's
// debug information says where each one lives at each instruction. A debugger reads it: when
// one is installed (gdb), the fault handler has it attach to the crashed thread and copies its
// stack lines, "#n address in Function (name=value, ...)", into the dump, from the frame the
// signal struck on. What it can show depends on the build: one with full debug information
// (-g, as the release build and the crash test helper are built) gives the parameters' names
// and the values the optimiser kept ("<optimized out>" for the others); one with line tables
// only (-g1, the sanitized test build) or none gives function names without them.
#include <string>

// The debugger's argument vector for this process, made now so the fault handler allocates
// nothing; an empty path turns the debugger lines off.
void PrepareDebuggerFrames(const std::string& debugger);
// The installed debugger's path ("" when there is none).
std::string FindDebugger();
// In the fault handler: the debugger's stack lines for the calling thread, written to fd after
// the heading "Stack With Parameters:" ("Unavailable" when the debugger could not read the
// process); nothing without a debugger. Waits for the debugger at most DEBUGGER_TIME_LIMIT_MS
// and ends it after that.
void WriteDebuggerFrames(int fd);

inline constexpr int DEBUGGER_TIME_LIMIT_MS = 30000;
// A stack overflow's thousands of frames would outlast the time limit; the innermost ones show
// where it went round.
inline constexpr int DEBUGGER_FRAME_LIMIT = 100;
