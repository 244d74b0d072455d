#pragma once
// Everything a script names: functions (its own, host functions and the global scope),
// variables, string literals and jump labels, in one tree per compilation. A symbol owns
// its children and the code emitted into it; the back-reference to its scope owns nothing.
#include "platform/object.h"
#include "script/instruction_set.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The four classes of symbol; the values are those of the compiled-script file.
enum class TSymbolKind : uint8_t {
    Function = 1,
    Variable = 2,
    String = 3,
    JumpTarget = 4,
};

class TSymbol : public TObject {
public:
    virtual TSymbolKind Kind() const = 0;

    // Empty for labels and host-function placeholders; a string literal's value.
    std::string Identifier;
    TSymbol* Scope = nullptr;
    std::vector<std::shared_ptr<TSymbol>> Children;
    std::vector<TInstruction> Instructions;

    // The first child bearing name; failing that, the enclosing scopes, searched without case.
    TSymbol* FindSymbol(const std::string& name, bool caseSensitive) const;

protected:
    // Joins the new symbol to scope's children when there is a scope.
    template <class T>
    static std::shared_ptr<T> Attach(TSymbol* scope, std::string name)
    {
        auto symbol = std::make_shared<T>();
        symbol->Scope = scope;
        if (scope) scope->Children.push_back(symbol);
        symbol->Identifier = std::move(name);
        return symbol;
    }
};

// A script function, a host function called by name, or the global scope "$_GLOBAL".
class TFunctionSymbol : public TSymbol {
public:
    TSymbolKind Kind() const override { return TSymbolKind::Function; }

    int32_t LocalDataSize = 0;  // frame slots; for the global scope, the global slots
    int32_t EntryPoint = 0;
    int32_t IsDeclared = 0;  // 0 for a host function the machine binds by name
    int32_t ParameterCount = 0;

    static std::shared_ptr<TFunctionSymbol> Create(TSymbol* scope, std::string name, int32_t localDataSize,
                                                   int32_t entryPoint, int32_t isDeclared, int32_t parameterCount);
};

enum class TVariableType : int32_t {
    Parameter = 0,
    Local = 1,
    Global = 2,
};

class TVariableSymbol : public TSymbol {
public:
    TSymbolKind Kind() const override { return TSymbolKind::Variable; }

    TVariableType VariableType = TVariableType::Parameter;
    // 0 or more: a slot of the process's globals; below 0: a slot of the current frame.
    int32_t StackIndex = 0;
    int32_t IsConstant = 0;
    int32_t IsInternal = 0;
    int32_t IsSync = 0;

    static std::shared_ptr<TVariableSymbol> Create(TSymbol* scope, std::string name, TVariableType variableType,
                                                   int32_t stackIndex, int32_t isConstant, int32_t isInternal,
                                                   int32_t isSync);
};

class TStringSymbol : public TSymbol {
public:
    TSymbolKind Kind() const override { return TSymbolKind::String; }

    static std::shared_ptr<TStringSymbol> Create(TSymbol* scope, std::string text);
};

class TJumpTargetSymbol : public TSymbol {
public:
    TSymbolKind Kind() const override { return TSymbolKind::JumpTarget; }

    // Counted within the owning scope's own code.
    int32_t InstructionIndex = 0;

    // Points the label at the next instruction the scope will receive.
    void Bind();

    // A new label in scope, bound at once.
    static std::shared_ptr<TJumpTargetSymbol> Create(TSymbol* scope);
};

// One entry of the compiler's loop stack: where continue and break jump.
struct TLoopTracker {
    TJumpTargetSymbol* StartJumpTarget = nullptr;
    TJumpTargetSymbol* EndJumpTarget = nullptr;
    // A switch keeps its value on the stack while its sections run; leaving it by any
    // other way than its own end must drop that value.
    bool HoldsSwitchValue = false;
};
