#pragma once
// Registers every native of the script library, group by group in the library's table order.
// Safe to call more than once.
void RegisterScriptNatives();
