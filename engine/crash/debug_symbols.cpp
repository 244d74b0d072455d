/*
 * Keeps one ordered map from start address to symbol, which InstallCrashReporter walks in address
 * order to build its sorted arrays.
 */
#include "engine/crash/debug_symbols.h"

std::map<uintptr_t, TDebugSymbol>& SymbolMap()
{
    static std::map<uintptr_t, TDebugSymbol> map;
    return map;
}

const TDebugSymbol& DefaultSymbol()
{
    static const TDebugSymbol symbol;
    return symbol;
}

void RegisterSymbol(const std::string& name, uintptr_t address, const std::string& params, int isMethod,
                    uintptr_t size)
{
    // try_emplace leaves an existing entry as it is, so a second name for the same address is
    // dropped.
    SymbolMap().try_emplace(address, TDebugSymbol{name, address, params, isMethod, size});
}

const TDebugSymbol& ResolveSymbol(uintptr_t address)
{
    // Matches start addresses only; an address further inside a function gets the default symbol.
    const auto found = SymbolMap().find(address);
    return found == SymbolMap().end() ? DefaultSymbol() : found->second;
}
