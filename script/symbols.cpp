/*
 * Builds the symbol tree of a compilation and looks names up in it. Each Create goes through
 * Attach, which links the symbol to its scope and gives that scope's children shared ownership,
 * then fills in the fields. Lookups climb the Scope pointers outwards, so an inner name hides an
 * outer one.
 */
#include "script/symbols.h"

#include "platform/text.h"

TSymbol* TSymbol::FindSymbol(const std::string& name, bool caseSensitive) const
{
    // Children are tried in the order they were attached, so of two matching names the earlier
    // wins.
    for (const auto& child : Children) {
        if (caseSensitive ? child->Identifier == name : EqualsIgnoreCase(child->Identifier, name)) return child.get();
    }
    return Scope ? Scope->FindSymbol(name, false) : nullptr;
}

std::shared_ptr<TFunctionSymbol> TFunctionSymbol::Create(TSymbol* scope, std::string name, int32_t localDataSize,
                                                         int32_t entryPoint, int32_t isDeclared,
                                                         int32_t parameterCount)
{
    auto symbol = Attach<TFunctionSymbol>(scope, std::move(name));
    symbol->LocalDataSize = localDataSize;
    symbol->EntryPoint = entryPoint;
    symbol->IsDeclared = isDeclared;
    symbol->ParameterCount = parameterCount;
    return symbol;
}

std::shared_ptr<TVariableSymbol> TVariableSymbol::Create(TSymbol* scope, std::string name,
                                                         TVariableType variableType, int32_t stackIndex,
                                                         int32_t isConstant, int32_t isInternal, int32_t isSync)
{
    auto symbol = Attach<TVariableSymbol>(scope, std::move(name));
    symbol->VariableType = variableType;
    symbol->StackIndex = stackIndex;
    symbol->IsConstant = isConstant;
    symbol->IsInternal = isInternal;
    symbol->IsSync = isSync;
    return symbol;
}

std::shared_ptr<TStringSymbol> TStringSymbol::Create(TSymbol* scope, std::string text)
{
    return Attach<TStringSymbol>(scope, std::move(text));
}

// The scope's instruction count is the index its next instruction will get: after five, 0 to 4,
// the label points at 5. Calling it again moves the label.
void TJumpTargetSymbol::Bind() { InstructionIndex = Scope ? static_cast<int32_t>(Scope->Instructions.size()) : 0; }

std::shared_ptr<TJumpTargetSymbol> TJumpTargetSymbol::Create(TSymbol* scope)
{
    auto label = Attach<TJumpTargetSymbol>(scope, "");
    label->Bind();
    return label;
}
