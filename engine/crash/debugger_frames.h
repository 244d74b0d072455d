#pragma once
// Parameter values for a crash report. On x86-64 a function's parameters travel in registers
// that later calls reuse, so the stack holds no values a walk could read; only the program's
// debug information says where each one lives at each instruction. A debugger reads it: when
// one is installed (gdb), the fault handler has it attach to the crashed process and copies
// its stack lines, "#n address in Function (name=value, ...)", into the dump. What it can show
// depends on the build: a build with full debug information (-g) gives the parameters' names
// and values; one with line tables only (-g1) or none gives function names without them.
#include <string>

// The debugger's argument vector for this process, made now so the fault handler allocates
// nothing; an empty path turns the debugger lines off.
void PrepareDebuggerFrames(const std::string& debugger);
// The installed debugger's path ("" when there is none).
std::string FindDebugger();
// In the fault handler: the debugger's stack lines for this process, written to fd after the
// heading "Stack With Parameters:"; nothing without a debugger. Waits for the debugger at most
// DEBUGGER_TIME_LIMIT_MS and ends it after that.
void WriteDebuggerFrames(int fd);

inline constexpr int DEBUGGER_TIME_LIMIT_MS = 30000;
