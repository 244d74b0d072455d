// Byte streams for scripts: numbers little-endian, texts one byte per character (the low
// 8 bits) written and read back as Latin-1. A read past the end raises the stream's read error.
#include "platform/stream.h"
#include "platform/text.h"
#include "script/natives/native_library_io.h"
#include "script/natives/native_object_argument.h"
#include "script/natives/native_script_paths.h"
#include "script/virtual_machine.h"

namespace {

std::shared_ptr<TStream> StreamArgument(TScriptThread& thread) { return ObjectArgument<TStream>(thread, 0); }

void sf_ReadFile(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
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
    thread.SetReturnValueInteger(static_cast<int32_t>(StreamArgument(thread)->ReadLong()));
}

void sf_ReadString(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    auto stream = StreamArgument(thread);
    thread.SetReturnValueString(BytesToText(stream->ReadString(thread.GetParameterInteger(1))));
}

void sf_ReadLine(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    auto stream = StreamArgument(thread);
    std::string bytes;
    char byte = 0;
    while (stream->Read(&byte, 1) == 1 && byte != '\n' && byte != '\0') {
        if (byte != '\r') bytes += byte;
    }
    thread.SetReturnValueString(BytesToText(bytes));
}

void sf_WriteByte(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    StreamArgument(thread)->WriteByte(static_cast<uint8_t>(thread.GetParameterInteger(1)));
}

void sf_WriteShort(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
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
    StreamArgument(thread)->WriteLong(thread.GetParameterInteger(1));
}

void sf_WriteString(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    StreamArgument(thread)->WriteString(NarrowToBytes(thread.GetParameterString(1)));
}

void sf_WriteLine(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    StreamArgument(thread)->WriteLine(NarrowToBytes(thread.GetParameterString(1)));
}

void sf_LoadString(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    std::vector<uint8_t> bytes;
    LoadBytes(ResolveScriptStreamUrl(thread, thread.GetParameterString(0)), bytes);
    thread.SetReturnValueString(BytesToText(std::string(bytes.begin(), bytes.end())));
}

void sf_SaveString(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const std::string bytes = NarrowToBytes(thread.GetParameterString(0));
    SaveBytes(ResolveScriptStreamUrl(thread, thread.GetParameterString(1)), bytes.data(), bytes.size());
    thread.SetReturnValueString("0");
}

}  // namespace

void RegisterFileStreamNatives()
{
    TVirtualMachine::RegisterFunction("ReadFile", sf_ReadFile);
    TVirtualMachine::RegisterFunction("WriteFile", sf_WriteFile);
    TVirtualMachine::RegisterFunction("CloseFile", sf_CloseFile);
    TVirtualMachine::RegisterFunction("EOF", sf_EOF);
    TVirtualMachine::RegisterFunction("FilePos", sf_FilePos);
    TVirtualMachine::RegisterFunction("FileLen", sf_FileLen);
    TVirtualMachine::RegisterFunction("ReadByte", sf_ReadByte);
    TVirtualMachine::RegisterFunction("ReadShort", sf_ReadShort);
    TVirtualMachine::RegisterFunction("ReadInt", sf_ReadInt);
    TVirtualMachine::RegisterFunction("ReadFloat", sf_ReadFloat);
    TVirtualMachine::RegisterFunction("ReadDouble", sf_ReadDouble);
    TVirtualMachine::RegisterFunction("ReadLong", sf_ReadLong);
    TVirtualMachine::RegisterFunction("ReadString", sf_ReadString);
    TVirtualMachine::RegisterFunction("ReadLine", sf_ReadLine);
    TVirtualMachine::RegisterFunction("WriteByte", sf_WriteByte);
    TVirtualMachine::RegisterFunction("WriteShort", sf_WriteShort);
    TVirtualMachine::RegisterFunction("WriteInt", sf_WriteInt);
    TVirtualMachine::RegisterFunction("WriteFloat", sf_WriteFloat);
    TVirtualMachine::RegisterFunction("WriteDouble", sf_WriteDouble);
    TVirtualMachine::RegisterFunction("WriteLong", sf_WriteLong);
    TVirtualMachine::RegisterFunction("WriteString", sf_WriteString);
    TVirtualMachine::RegisterFunction("WriteLine", sf_WriteLine);
    TVirtualMachine::RegisterFunction("LoadString", sf_LoadString);
    TVirtualMachine::RegisterFunction("SaveString", sf_SaveString);
}
