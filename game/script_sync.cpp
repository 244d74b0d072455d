/*
 * Writes and reads the synchronised globals of a script as a bare sequence of records. Saving and
 * loading share one walk over the symbols, which fixes the order. The stream carries neither names
 * nor a count, so both ends must run the same script or the records no longer line up.
 */
#include "game/script_sync.h"

#include "game/wire_text.h"
#include "platform/stream.h"
#include "script/compiled_script.h"
#include "script/script_process.h"

namespace {

constexpr uint8_t SYNC_FLOAT = 0;
constexpr uint8_t SYNC_INTEGER = 1;
constexpr uint8_t SYNC_TEXT = 7;

// The global cell of each synchronised variable, in symbol order; a slot outside the globals
// (a damaged compiled script) has none.
template <class Process, class F>
void ForEachSyncCell(Process& process, F&& visit)
{
    if (!process.CompiledScript) return;
    for (const auto& symbol : process.CompiledScript->_symbols) {
        if (symbol->Kind() != TSymbolKind::Variable) continue;
        const auto& variable = static_cast<const TVariableSymbol&>(*symbol);
        if (variable.IsSync != 1) continue;
        const int32_t slot = variable.StackIndex;
        const bool inGlobals = slot >= 0 && static_cast<std::size_t>(slot) < process._globalHeap.size();
        // A variable without a cell is still visited, with null, so that it keeps its place in the
        // sequence.
        visit(inGlobals ? &process._globalHeap[static_cast<std::size_t>(slot)] : nullptr);
    }
}

}  // namespace

// An integer takes five bytes, one for the type and four for the value.
void SaveSyncVariables(const TScriptProcess* process, TStream& stream)
{
    if (!process) return;
    ForEachSyncCell(*process, [&](const TScriptValue* value) {
        const TDataType type = value ? value->Kind() : TDataType::Null;
        switch (type) {
        case TDataType::Float:
            stream.WriteByte(SYNC_FLOAT);
            stream.WriteFloat(static_cast<float>(value->Float()));
            break;
        case TDataType::Int:
            stream.WriteByte(SYNC_INTEGER);
            stream.WriteInt(value->Int());
            break;
        case TDataType::String:
            stream.WriteByte(SYNC_TEXT);
            WriteByteText(stream, value->ToString());
            break;
        // Other types send their type byte alone, with no value after it.
        default: stream.WriteByte(static_cast<uint8_t>(type)); break;
        }
    });
}

void LoadSyncVariables(TScriptProcess* process, TStream& stream)
{
    if (!process) return;
    // The record is read before the cell is tested, because skipping it would make the next
    // variable start in the middle of this one's bytes.
    ForEachSyncCell(*process, [&](TScriptValue* cell) {
        TScriptValue value;
        switch (stream.ReadByte()) {
        case SYNC_FLOAT: value = TScriptValue::FromFloat(stream.ReadFloat()); break;
        case SYNC_INTEGER: value = TScriptValue::FromInt(stream.ReadInt()); break;
        case SYNC_TEXT: value = TScriptValue::FromText(TSharedText(ReadByteText(stream))); break;
        default: value = TScriptValue::Cleared(); break;
        }
        if (cell) *cell = value;
    });
}
