#pragma once
// A compiled script: every function's code in one flat instruction array and every symbol
// in pre-order (element 0 the global scope "$_GLOBAL"), and its "MCC" file.
#include "script/instruction_set.h"
#include "script/symbols.h"

#include <memory>
#include <string>
#include <vector>

class TStream;

class TCompiledScript : public TObject {
public:
    // Jump targets and entry points index _instructions; symbol operands index _symbols.
    std::vector<TInstruction> _instructions;
    std::vector<std::shared_ptr<TSymbol>> _symbols;

    // Writes the "MCC" file; false when there is nothing to write or the target fails.
    bool Save(const std::string& url) const;
    bool Save(TStream& stream) const;

    // Replaces both arrays with the file's contents. A file that cannot be opened or read,
    // or that fails any check, leaves the script unchanged, logs why and gives false: a
    // compiled file may come from a downloaded mod.
    bool Load(const std::string& url);
    bool Load(TStream& stream, const std::string& name);
};

// Checks that loaded code can only do what compiled code does: every opcode known, every
// operand of the kind its opcode reads, registers 0 to 5, stack indices inside the globals
// or the owning function's frame, symbol operands of the right class, jumps and execution
// confined to the owning function's code. Returns an empty text, or what is wrong.
std::string CheckCompiledScript(const TCompiledScript& script);
