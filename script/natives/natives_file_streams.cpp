// Byte streams for scripts: numbers little-endian, texts one byte per character (the low
// 8 bits) written and read back as Latin-1. A read past the end raises the stream's read error.
#include "platform/stream.h"
#include "platform/text.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_library_io.h"
#include "script/natives/native_script_paths.h"

namespace {

// Opens streams for scripts, which keep the stream as an object and hand it back as the first
// argument of every later call until CloseFile. Reads and writes work at the stream's current
// position, so a script must read values in the order and widths in which they were written.
// LoadString and SaveString skip that cycle and handle a whole file in one call. Text crosses
// through BytesToText on the way in and NarrowToBytes on the way out.
std::shared_ptr<TStream> StreamArgument(TScriptThread& thread) { return ObjectArgument<TStream>(thread, 0); }

void sf_ReadFile(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // The stream is opened from the address that ResolveScriptStreamUrl returns, not from the
    // script's text, so any new native that opens a stream should go the same way.
    thread.SetReturnValueObject(ReadStream(ResolveScriptStreamUrl(thread, thread.GetParameterString(0))));
}

void sf_WriteFile(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueObject(WriteStream(ResolveScriptStreamUrl(thread, thread.GetParameterString(0))));
}

void sf_CloseFile(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // Closes the stream itself; the script's variable still refers to the object afterwards.
    StreamArgument(thread)->Close();
}

void sf_EOF(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(StreamArgument(thread)->Eof() ? 1 : 0);
}

void sf_FilePos(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // Script ints have 32 bits, so a position is exact up to 2147483647.
    thread.SetReturnValueInteger(static_cast<int32_t>(StreamArgument(thread)->Pos()));
}

void sf_FileLen(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(static_cast<int32_t>(StreamArgument(thread)->Size()));
}

void sf_ReadByte(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(StreamArgument(thread)->ReadByte());
}

void sf_ReadShort(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(StreamArgument(thread)->ReadShort());
}

void sf_ReadInt(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(StreamArgument(thread)->ReadInt());
}

void sf_ReadFloat(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueFloat(StreamArgument(thread)->ReadFloat());
}

void sf_ReadDouble(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueFloat(StreamArgument(thread)->ReadDouble());
}

void sf_ReadLong(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // Only the low 32 bits fit a script int: a stored 4294967297 comes back as 1.
    thread.SetReturnValueInteger(static_cast<int32_t>(StreamArgument(thread)->ReadLong()));
}

void sf_ReadString(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    auto stream = StreamArgument(thread);
    // The length counts bytes, which equals the number of characters because each byte becomes one
    // character.
    thread.SetReturnValueString(BytesToText(stream->ReadString(thread.GetParameterInteger(1))));
}

void sf_ReadLine(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    auto stream = StreamArgument(thread);
    std::string bytes;
    char byte = 0;
    // Reads byte by byte until a newline, a zero byte or the end of the stream; the terminator is
    // consumed but not returned. The end simply finishes the line here and raises no error, so an
    // empty result can mean an empty line or no more data, and EOF tells them apart.
    while (stream->Read(&byte, 1) == 1 && byte != '\n' && byte != '\0') {
        // A carriage return is dropped wherever it stands, not just before the newline, so both
        // common line endings give the same text.
        if (byte != '\r') bytes += byte;
    }
    thread.SetReturnValueString(BytesToText(bytes));
}

void sf_WriteByte(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    // Keeps the low 8 bits: 300 is written as 44 and -1 as 255.
    StreamArgument(thread)->WriteByte(static_cast<uint8_t>(thread.GetParameterInteger(1)));
}

void sf_WriteShort(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    // Keeps the low 16 bits: 70000 is written as 4464.
    StreamArgument(thread)->WriteShort(static_cast<uint16_t>(thread.GetParameterInteger(1)));
}

void sf_WriteInt(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    StreamArgument(thread)->WriteInt(thread.GetParameterInteger(1));
}

void sf_WriteFloat(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    // Narrows to single precision, so 0.1 reads back as about 0.100000001; WriteDouble avoids this
    // loss.
    StreamArgument(thread)->WriteFloat(static_cast<float>(thread.GetParameterFloat(1)));
}

void sf_WriteDouble(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    StreamArgument(thread)->WriteDouble(thread.GetParameterFloat(1));
}

void sf_WriteLong(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    // The 32-bit int is widened with its sign, so whatever a script writes here survives
    // ReadLong's narrowing.
    StreamArgument(thread)->WriteLong(thread.GetParameterInteger(1));
}

void sf_WriteString(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    // ReadString asks for a byte count, so a script has to know the text's length to read it back.
    StreamArgument(thread)->WriteString(NarrowToBytes(thread.GetParameterString(1)));
}

void sf_WriteLine(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    // ReadLine stops at the first newline, so a text with a newline inside comes back as several
    // lines.
    StreamArgument(thread)->WriteLine(NarrowToBytes(thread.GetParameterString(1)));
}

void sf_LoadString(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    std::vector<uint8_t> bytes;
    // The buffer starts empty, so if nothing is loaded the script gets an empty text.
    LoadBytes(ResolveScriptStreamUrl(thread, thread.GetParameterString(0)), bytes);
    thread.SetReturnValueString(BytesToText(std::string(bytes.begin(), bytes.end())));
}

void sf_SaveString(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    // The text comes first and the address second, the reverse of WriteString, where the stream
    // leads.
    const std::string bytes = NarrowToBytes(thread.GetParameterString(0));
    SaveBytes(ResolveScriptStreamUrl(thread, thread.GetParameterString(1)), bytes.data(), bytes.size());
    // The answer is "0" whatever SaveBytes reports, so it says nothing about success.
    thread.SetReturnValueString("0");
}

}  // namespace

void RegisterFileStreamNatives()
{
    RegisterNatives({
        {"ReadFile", sf_ReadFile},
        {"WriteFile", sf_WriteFile},
        {"CloseFile", sf_CloseFile},
        {"EOF", sf_EOF},
        {"FilePos", sf_FilePos},
        {"FileLen", sf_FileLen},
        {"ReadByte", sf_ReadByte},
        {"ReadShort", sf_ReadShort},
        {"ReadInt", sf_ReadInt},
        {"ReadFloat", sf_ReadFloat},
        {"ReadDouble", sf_ReadDouble},
        {"ReadLong", sf_ReadLong},
        {"ReadString", sf_ReadString},
        {"ReadLine", sf_ReadLine},
        {"WriteByte", sf_WriteByte},
        {"WriteShort", sf_WriteShort},
        {"WriteInt", sf_WriteInt},
        {"WriteFloat", sf_WriteFloat},
        {"WriteDouble", sf_WriteDouble},
        {"WriteLong", sf_WriteLong},
        {"WriteString", sf_WriteString},
        {"WriteLine", sf_WriteLine},
        {"LoadString", sf_LoadString},
        {"SaveString", sf_SaveString},
    });
}
