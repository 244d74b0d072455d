/*
 * Turns an object into a class name followed by its field values, and such a record back into an
 * object. Writer and reader walk the type's fields in the same order and skip the same ones;
 * nothing in the stream marks a field, so both ends need matching class definitions. Errors while
 * reading become a log line and a null result in ReadObject, while those of WriteObject reach its
 * caller as exceptions.
 */
#include "engine/object_record.h"

#include "engine/log.h"
#include "platform/text.h"

#include <stdexcept>
#include <string>

namespace {

// Records come from peers: nesting and string sizes are capped before anything is allocated.
constexpr int kMaxNesting = 16;
// In bytes, 1048576 of them; ReadRecordString checks it.
constexpr int64_t kMaxStringLength = 1 << 20;

class TBadRecord : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Asked by both writer and reader. If they disagreed on one field, every later value would be read
// from the wrong place.
bool IsSerialized(const TField& field)
{
    return field.Meta("DoNotSerialize").empty();
}

// Only fields declared with TObject itself as their type are nested. Object fields of other types
// are neither written nor read, and keep what NewObject gave them.
bool HoldsNestedRecord(const TField& field)
{
    const TTypeId* root = TypeIdOf<TObject>();
    return field.Kind == TFieldKind::Object && root && field.ElementType() == root;
}

// A record is one byte for the length of the name, the name, then the fields: a class named "TFoo"
// starts with 4 and its four letters. No object is a single 0.
void WriteRecord(TStream& stream, const TObject* object, int depth)
{
    // The outermost record has depth 0, so 16 is the deepest allowed. Objects that refer to each
    // other in a circle end here instead of recursing without end.
    if (depth > kMaxNesting) throw std::runtime_error("Object record nests deeper than " + std::to_string(kMaxNesting) + " levels.");
    if (!object) {
        stream.WriteByte(0);
        return;
    }
    const TTypeId* type = TypeIdOf(*object);
    if (!type) throw std::runtime_error("Object record of a class that is not registered.");
    const std::string name = NarrowToBytes(type->Name());
    // The length has to fit in one byte, and 0 is already taken by the null object.
    if (name.empty() || name.size() > 255) throw std::runtime_error("Class name unfit for an object record: " + type->Name());
    stream.WriteByte(static_cast<uint8_t>(name.size()));
    stream.WriteString(name);

    for (const TField* field : type->Fields()) {
        if (!IsSerialized(*field)) continue;
        switch (field->Kind) {
        case TFieldKind::Byte: stream.WriteByte(static_cast<uint8_t>(field->GetInt(*object))); break;
        case TFieldKind::Short: stream.WriteShort(static_cast<uint16_t>(field->GetInt(*object))); break;
        case TFieldKind::Int: stream.WriteInt(field->GetInt(*object)); break;
        case TFieldKind::Long: stream.WriteLong(field->GetLong(*object)); break;
        case TFieldKind::Float: stream.WriteFloat(field->GetFloat(*object)); break;
        case TFieldKind::Double: stream.WriteDouble(field->GetDouble(*object)); break;
        case TFieldKind::String: {
            // The length counts the converted bytes, not the text before conversion, because the
            // reader takes exactly that many from the stream.
            const std::string bytes = NarrowToBytes(field->GetString(*object));
            stream.WriteInt(static_cast<int32_t>(bytes.size()));
            stream.WriteString(bytes);
            break;
        }
        case TFieldKind::Object:
            if (HoldsNestedRecord(*field)) WriteRecord(stream, field->GetObject(*object).get(), depth + 1);
            break;
        default: break;
        }
    }
}

std::string ReadRecordString(TStream& stream)
{
    const int32_t length = stream.ReadInt();
    // A length is also checked against what the stream still holds: 500 with 20 bytes left is
    // refused before any string is read.
    const int64_t left = stream.Size() - stream.Pos();
    if (length < 0 || length > kMaxStringLength || length > left)
        throw TBadRecord("Object record holds a bad string length: " + std::to_string(length) + ".");
    return BytesToText(stream.ReadString(length));
}

// Null for the empty class name, which stands for no object.
std::shared_ptr<TObject> ReadRecord(TStream& stream, const TTypeId* allowedBase, int depth)
{
    if (depth > kMaxNesting) throw TBadRecord("Object record nests deeper than " + std::to_string(kMaxNesting) + " levels.");
    const uint8_t nameLength = stream.ReadByte();
    if (nameLength == 0) return nullptr;
    const std::string name = BytesToText(stream.ReadString(nameLength));

    const TTypeId* type = TTypeId::ForName(name);
    if (!type) throw TBadRecord("Object record names an unknown class: " + name + ".");
    // Checked before NewObject, so no object of a class outside allowedBase is ever built,
    // whatever name the record carries.
    if ((type != allowedBase && !type->ExtendsType(allowedBase)) || !type->CanCreate())
        throw TBadRecord("Object record names a class that may not be created here: " + name + ".");
    std::shared_ptr<TObject> object = type->NewObject();

    for (const TField* field : type->Fields()) {
        if (!IsSerialized(*field)) continue;
        switch (field->Kind) {
        case TFieldKind::Byte: field->SetInt(*object, stream.ReadByte()); break;
        case TFieldKind::Short: field->SetInt(*object, stream.ReadShort()); break;
        case TFieldKind::Int: field->SetInt(*object, stream.ReadInt()); break;
        case TFieldKind::Long: field->SetLong(*object, stream.ReadLong()); break;
        case TFieldKind::Float: field->SetFloat(*object, stream.ReadFloat()); break;
        case TFieldKind::Double: field->SetDouble(*object, stream.ReadDouble()); break;
        case TFieldKind::String: field->SetString(*object, ReadRecordString(stream)); break;
        case TFieldKind::Object:
            // Nested objects are held to the same base class. One that breaks the rule throws,
            // which refuses the whole record and not just this field.
            if (HoldsNestedRecord(*field)) field->SetObject(*object, ReadRecord(stream, allowedBase, depth + 1));
            break;
        default: break;
        }
    }
    return object;
}

}  // namespace

// Returns 0 on success; a class that is not registered, an unfit name or too deep nesting throws,
// possibly after part of the record is in the stream.
int WriteObject(TStream& stream, const TObject& object)
{
    WriteRecord(stream, &object, 0);
    return 0;
}

// Null comes back both for a refused record, with a log line, and for a valid record of no object,
// without one.
std::shared_ptr<TObject> ReadObject(TStream& stream, const TTypeId* allowedBase)
{
    if (!allowedBase) {
        Log("Object record refused: no class may be created here.", 1);
        return nullptr;
    }
    try {
        return ReadRecord(stream, allowedBase, 0);
    } catch (const TStreamReadException&) {
        // Both handlers go on to the null return; the partly filled object was already released
        // when the exception left ReadRecord.
        Log("Object record is cut short.", 1);
    } catch (const std::exception& error) {
        Log(error.what(), 1);
    }
    return nullptr;
}
