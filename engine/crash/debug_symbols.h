#pragma once
// The function symbol table of crash reports: code addresses mapped to the names of the
// functions that start there. It is filled at start-up and frozen into a flat sorted array
// before the fault handler is installed, because the handler may not allocate or lock.
#include <cstdint>
#include <map>
#include <string>

inline constexpr const char* UNKNOWN_SYMBOL_NAME = "<unknown>";

struct TDebugSymbol {
    std::string Name = UNKNOWN_SYMBOL_NAME;
    uintptr_t Address = 0;
    std::string Params;  // one letter per parameter where it is known; empty otherwise
    int IsMethod = 0;
    uintptr_t Size = 0;  // bytes of code from Address, 0 when unknown
};

// Keyed by address; the first registration of an address wins.
std::map<uintptr_t, TDebugSymbol>& SymbolMap();
const TDebugSymbol& DefaultSymbol();

void RegisterSymbol(const std::string& name, uintptr_t address, const std::string& params, int isMethod,
                    uintptr_t size = 0);
// The entry registered for exactly this address, else DefaultSymbol().
const TDebugSymbol& ResolveSymbol(uintptr_t address);

// Registers every function of the running executable's own ELF symbol table (demangled),
// read from "/proc/self/exe". Returns how many functions it found; 0 when the file has no
// symbol table or cannot be read.
int RegisterExecutableSymbols();
