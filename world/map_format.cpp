/*
 * Reads and writes the small pieces of a map file and decides which paths and classes a file may
 * name. Lengths and counts go through ReadMapCount, which throws before a caller allocates or
 * loops on a bad number, whereas a refused path only becomes empty and reading goes on.
 */
#include "world/map_format.h"

#include "engine/log.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/entity.h"
#include "world/map_layer.h"

int64_t BytesLeft(TStream& stream) { return stream.Size() - stream.Pos(); }

int32_t ReadMapCount(TStream& stream, int32_t cap, int64_t minBytesEach, const char* what)
{
    int32_t count = stream.ReadInt();
    // The product is taken in 64 bits so it cannot wrap. Three items of 8 bytes with 20 left need
    // 24 and are refused.
    if (count < 0 || count > cap || static_cast<int64_t>(count) * minBytesEach > BytesLeft(stream))
        throw TMapFormatError(std::string("bad ") + what + " " + std::to_string(count));
    return count;
}

std::string ReadMapString(TStream& stream, int32_t cap)
{
    int32_t length = ReadMapCount(stream, cap, 1, "string length");
    return BytesToText(stream.ReadString(length));
}

void WriteMapString(TStream& stream, const std::string& text)
{
    std::string bytes = NarrowToBytes(text);
    // The length is taken after narrowing, because it must match the bytes written.
    stream.WriteInt(static_cast<int32_t>(bytes.size()));
    stream.WriteString(bytes);
}

bool IsAllowedMapPath(const std::string& path) { return path.empty() || IsConfinedPath(path); }

std::string ReadMapPath(TStream& stream)
{
    std::string path = ReadMapString(stream);
    if (IsAllowedMapPath(path)) return path;
    Log("Map names a path outside the game's folders, ignored: '" + path + "'", 2);
    return std::string();
}

bool IsMapLayerClass(const TTypeId* type)
{
    return type && type->CanCreate() && type->ExtendsType(TypeIdOf<TMapLayer>());
}

bool IsMapEntityClass(const TTypeId* type)
{
    return type && type->CanCreate() && type->ExtendsType(TypeIdOf<TEntity>()) && type->FindField("EditorEnabled");
}
