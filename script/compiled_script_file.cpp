// The "MCC" file: magic, counts, the file-name table, symbol records, instruction records;
// little-endian throughout. Texts are a byte count and their UTF-8 bytes, so any text of a
// script survives the file exactly.
#include "script/compiled_script.h"

#include "engine/log.h"
#include "platform/stream.h"

#include <stdexcept>
#include <unordered_map>

namespace {

// Compared as a C string, so the terminating zero is not part of the three bytes in the file.
constexpr char Magic[] = "MCC";

// Smallest records, used to check the counts against the bytes that are really there.
constexpr int64_t MinimumFileNameSize = 4;
// Kind byte, text length and scope index: a string symbol with an empty text, which has no fields
// of its own.
constexpr int64_t MinimumSymbolSize = 1 + 4 + 4;
// Opcode byte, line, offset and file index, plus one presence byte for each operand slot.
constexpr int64_t MinimumInstructionSize = 1 + 4 + 4 + 4 + OperandSlotCount;
// Far beyond any real script; an instruction takes some twenty times its file size in memory.
constexpr int32_t MaximumCount = 1 << 20;

void WriteText(TStream& stream, const std::string& text)
{
    stream.WriteInt(static_cast<int32_t>(text.size()));
    stream.WriteString(text);
}

// Writes the kind, the fields of that kind and then the identifier. The scope index that completes
// the record is written by Save, which has the index map. ReadSymbol must take the fields in
// exactly this order.
void WriteSymbol(TStream& stream, const TSymbol& symbol)
{
    stream.WriteByte(static_cast<uint8_t>(symbol.Kind()));
    switch (symbol.Kind()) {
    case TSymbolKind::Function: {
        const auto& function = static_cast<const TFunctionSymbol&>(symbol);
        stream.WriteInt(function.EntryPoint);
        stream.WriteInt(function.LocalDataSize);
        stream.WriteByte(static_cast<uint8_t>(function.IsDeclared));
        stream.WriteByte(static_cast<uint8_t>(function.ParameterCount));
        break;
    }
    case TSymbolKind::Variable: {
        const auto& variable = static_cast<const TVariableSymbol&>(symbol);
        stream.WriteByte(static_cast<uint8_t>(variable.VariableType));
        stream.WriteInt(variable.StackIndex);
        stream.WriteByte(static_cast<uint8_t>(variable.IsConstant));
        stream.WriteByte(static_cast<uint8_t>(variable.IsInternal));
        stream.WriteByte(static_cast<uint8_t>(variable.IsSync));
        break;
    }
    case TSymbolKind::String: break;
    case TSymbolKind::JumpTarget:
        stream.WriteInt(static_cast<const TJumpTargetSymbol&>(symbol).InstructionIndex);
        break;
    }
    WriteText(stream, symbol.Identifier);
}

// Starts with a presence byte, so an empty slot costs a single byte. A present operand adds its
// type and then a value whose width depends on that type, which ReadInstruction has to match case
// by case.
void WriteOperand(TStream& stream, const TRuntimeValue& operand)
{
    if (operand.DataType == TDataType::Null) {
        stream.WriteByte(0);
        return;
    }
    stream.WriteByte(1);
    stream.WriteInt(static_cast<int32_t>(operand.DataType));
    switch (operand.DataType) {
    case TDataType::Float: stream.WriteDouble(operand.FloatValue); break;
    case TDataType::Int: stream.WriteInt(operand.IntegerValue); break;
    case TDataType::StackIndex: stream.WriteInt(operand.StackIndex); break;
    case TDataType::Register: stream.WriteByte(static_cast<uint8_t>(operand.Register)); break;
    case TDataType::Symbol: stream.WriteInt(operand.SymbolIndex); break;
    case TDataType::InstructionIndex: stream.WriteInt(operand.InstructionIndex); break;
    default: break;
    }
}

// Thrown for contents that break the format; Load turns it into a log message, so the text is
// worded to follow "Rejected compiled script file ...: ".
class TCorruptFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one file into a new script, checking every count, index and length as it goes.
class TCompiledScriptReader {
public:
    explicit TCompiledScriptReader(TStream& stream) : stream_(stream) {}

    // Expects an empty script, since symbol positions are taken from the size of its table. It may
    // throw half way and leave the script partly filled, so the caller should pass one it can
    // discard.
    void Read(TCompiledScript& script)
    {
        char magic[3];
        stream_.ReadBytes(magic, 3);
        if (std::string(magic, 3) != Magic) throw TCorruptFile("it does not begin with \"MCC\"");

        // These three counts stand in the order in which Save writes them, which is not the order
        // of the sections that follow.
        const int32_t instructionCount = stream_.ReadInt();
        const int32_t symbolCount = stream_.ReadInt();
        const int32_t fileNameCount = stream_.ReadInt();
        // Every file name comes from an instruction, so there are never more names than instructions.
        if (instructionCount < 0 || symbolCount < 0 || fileNameCount < 0 || instructionCount > MaximumCount ||
            symbolCount > MaximumCount || fileNameCount > instructionCount ||
            instructionCount * MinimumInstructionSize + symbolCount * MinimumSymbolSize +
                    fileNameCount * MinimumFileNameSize > Remaining()) {
            throw TCorruptFile("its counts do not match its size");
        }

        // The sections build on each other: symbols refer to earlier symbols, and instructions
        // refer to both file names and symbols, so this order is fixed.
        fileNames_.reserve(fileNameCount);
        for (int32_t i = 0; i < fileNameCount; ++i) fileNames_.push_back(ReadText());

        script._symbols.reserve(symbolCount);
        // The argument is evaluated before the element is added, so ReadSymbol sees exactly the
        // symbols ahead of the new one, and the table's size is the new symbol's index.
        for (int32_t i = 0; i < symbolCount; ++i) script._symbols.push_back(ReadSymbol(script._symbols));

        script._instructions.resize(instructionCount);
        for (int32_t i = 0; i < instructionCount; ++i) ReadInstruction(script._instructions[i], script._symbols);
    }

private:
    int64_t Remaining() { return stream_.Size() - stream_.Pos(); }

    std::string ReadText()
    {
        const int32_t length = stream_.ReadInt();
        // Checked before the text is read, so that a length larger than the file is reported as
        // such and never used as a size.
        if (length < 0 || length > Remaining()) throw TCorruptFile("a text runs past the end of the file");
        return stream_.ReadString(length);
    }

    std::shared_ptr<TSymbol> ReadSymbol(const std::vector<std::shared_ptr<TSymbol>>& symbols)
    {
        // The index of the symbol being read, used only in messages.
        const auto position = std::to_string(symbols.size());
        std::shared_ptr<TSymbol> symbol;
        // Only the kind is judged here. Values such as slots, flags and entry points are taken as
        // they are and left to CheckCompiledScript, which can see the whole script.
        switch (const uint8_t kind = stream_.ReadByte()) {
        case static_cast<uint8_t>(TSymbolKind::Function): {
            auto function = std::make_shared<TFunctionSymbol>();
            function->EntryPoint = stream_.ReadInt();
            function->LocalDataSize = stream_.ReadInt();
            function->IsDeclared = stream_.ReadByte();
            function->ParameterCount = stream_.ReadByte();
            symbol = function;
            break;
        }
        case static_cast<uint8_t>(TSymbolKind::Variable): {
            auto variable = std::make_shared<TVariableSymbol>();
            variable->VariableType = static_cast<TVariableType>(stream_.ReadByte());
            variable->StackIndex = stream_.ReadInt();
            variable->IsConstant = stream_.ReadByte();
            variable->IsInternal = stream_.ReadByte();
            variable->IsSync = stream_.ReadByte();
            symbol = variable;
            break;
        }
        case static_cast<uint8_t>(TSymbolKind::String): symbol = std::make_shared<TStringSymbol>(); break;
        case static_cast<uint8_t>(TSymbolKind::JumpTarget): {
            auto label = std::make_shared<TJumpTargetSymbol>();
            label->InstructionIndex = stream_.ReadInt();
            symbol = label;
            break;
        }
        default: throw TCorruptFile("symbol " + position + " has the unknown kind " + std::to_string(kind));
        }
        symbol->Identifier = ReadText();

        // Scopes always come before their children, so a scope must point backwards.
        const int32_t scope = stream_.ReadInt();
        // -1 stands for a symbol without a scope, as Save writes for the global scope.
        if (scope != -1) {
            if (scope < 0 || scope >= static_cast<int32_t>(symbols.size()))
                throw TCorruptFile("symbol " + position + " names a scope that does not come before it");
            // Scope is a plain pointer while Children shares ownership. Pointing only backwards
            // also rules out cycles, so the symbols form trees and can be freed.
            symbol->Scope = symbols[scope].get();
            symbols[scope]->Children.push_back(symbol);
        }
        return symbol;
    }

    void ReadInstruction(TInstruction& instruction, const std::vector<std::shared_ptr<TSymbol>>& symbols)
    {
        // An unknown number is kept as it is; CheckCode rejects it later and can name the
        // instruction.
        instruction.OpCode = static_cast<TOpCode>(stream_.ReadByte());
        instruction.Line = stream_.ReadInt();
        instruction.Offset = stream_.ReadInt();
        const int32_t file = stream_.ReadInt();
        // Rejects every instruction when the table is empty, so a file with code needs at least
        // one name.
        if (file < 0 || file >= static_cast<int32_t>(fileNames_.size()))
            throw TCorruptFile("an instruction names a file outside the file-name table");
        instruction.File = fileNames_[file];
        for (TRuntimeValue& operand : instruction.Operands) {
            // Any byte other than 1 leaves the operand as the instruction was constructed, and the
            // next slot is read.
            if (stream_.ReadByte() != 1) continue;
            operand.DataType = static_cast<TDataType>(stream_.ReadInt());
            switch (operand.DataType) {
            case TDataType::Float: operand.FloatValue = stream_.ReadDouble(); break;
            case TDataType::Int: operand.IntegerValue = stream_.ReadInt(); break;
            case TDataType::StackIndex: operand.StackIndex = stream_.ReadInt(); break;
            case TDataType::Register: operand.Register = stream_.ReadByte(); break;
            case TDataType::Symbol:
                operand.SymbolIndex = stream_.ReadInt();
                // Has to be checked here and not left to CheckCompiledScript, because the next
                // statement already uses the index to fetch the pointer.
                if (operand.SymbolIndex < 0 || operand.SymbolIndex >= static_cast<int32_t>(symbols.size()))
                    throw TCorruptFile("an operand names a symbol outside the symbol table");
                operand.Symbol = symbols[operand.SymbolIndex].get();
                break;
            case TDataType::InstructionIndex: operand.InstructionIndex = stream_.ReadInt(); break;
            default: break;
            }
        }
    }

    TStream& stream_;
    std::vector<std::string> fileNames_;
};

}  // namespace

bool TCompiledScript::Save(const std::string& url) const
{
    // Tested before the stream is opened, because opening for writing would already empty an
    // existing file.
    if (_instructions.empty() || _symbols.empty()) return false;
    const auto stream = WriteStream(url);
    if (!stream) return false;
    const bool written = Save(*stream);
    // Closed after a failed write too, before the result is passed on.
    stream->Close();
    return written;
}

bool TCompiledScript::Save(TStream& stream) const
{
    if (_instructions.empty() || _symbols.empty()) return false;
    try {
        stream.WriteString(Magic);
        stream.WriteInt(static_cast<int32_t>(_instructions.size()));
        stream.WriteInt(static_cast<int32_t>(_symbols.size()));

        // Pointers into _instructions, which stay valid because nothing here changes that array.
        std::vector<const std::string*> fileNames;
        std::unordered_map<std::string, int32_t> fileIndex;
        for (const TInstruction& instruction : _instructions) {
            // The size before the insertion is the new name's index. Instructions from files a, b,
            // a get the indices 0, 1, 0 and the table holds two names; a repeated name is not
            // inserted again.
            if (fileIndex.emplace(instruction.File, static_cast<int32_t>(fileNames.size())).second)
                fileNames.push_back(&instruction.File);
        }
        stream.WriteInt(static_cast<int32_t>(fileNames.size()));
        for (const std::string* name : fileNames) WriteText(stream, *name);

        std::unordered_map<const TSymbol*, int32_t> symbolIndex;
        // Maps each symbol to its place in the table, so that scope pointers can be stored as
        // indices.
        for (std::size_t i = 0; i < _symbols.size(); ++i) symbolIndex.emplace(_symbols[i].get(), static_cast<int32_t>(i));
        for (const auto& symbol : _symbols) {
            WriteSymbol(stream, *symbol);
            // A null scope is not in the map and becomes -1. The pre-order of _symbols puts each
            // scope ahead of its children, which ReadSymbol insists on.
            const auto scope = symbolIndex.find(symbol->Scope);
            stream.WriteInt(scope == symbolIndex.end() ? -1 : scope->second);
        }

        for (const TInstruction& instruction : _instructions) {
            stream.WriteByte(static_cast<uint8_t>(instruction.OpCode));
            stream.WriteInt(instruction.Line);
            stream.WriteInt(instruction.Offset);
            // Cannot miss, since the loop above has entered every instruction's file name.
            stream.WriteInt(fileIndex.at(instruction.File));
            for (const TRuntimeValue& operand : instruction.Operands) WriteOperand(stream, operand);
        }
        // Belongs inside the try block: data still held back is written here, and a failure must
        // give false as well.
        stream.Flush();
    } catch (const TStreamWriteException&) {
        return false;
    }
    return true;
}

bool TCompiledScript::Load(const std::string& url)
{
    const auto stream = ReadStream(url);
    if (!stream) {
        Log("Rejected compiled script file " + url + ": it cannot be opened", 2);
        return false;
    }
    const bool loaded = Load(*stream, url);
    stream->Close();
    return loaded;
}

bool TCompiledScript::Load(TStream& stream, const std::string& name)
{
    // Everything is read into a separate script, so a failure at any point leaves this one as it
    // was.
    TCompiledScript loaded;
    std::string problem;
    try {
        TCompiledScriptReader(stream).Read(loaded);
        // Runs only after a complete read. Reading proves that the records hold together; this
        // proves that the code stays within its frames and functions.
        problem = CheckCompiledScript(loaded);
    } catch (const TCorruptFile& e) {
        problem = e.what();
    } catch (const TStreamReadException&) {
        problem = "it ends early";
    }
    // All three ways to fail, a broken format, an early end and a failed check, meet here as one
    // text.
    if (!problem.empty()) {
        Log("Rejected compiled script file " + name + ": " + problem, 2);
        return false;
    }
    // Moving the arrays does not move the symbols themselves, so the Scope and operand pointers
    // set while reading remain valid. Pointers to symbols of the former script may be left
    // dangling, since their table is released.
    _instructions = std::move(loaded._instructions);
    _symbols = std::move(loaded._symbols);
    return true;
}
