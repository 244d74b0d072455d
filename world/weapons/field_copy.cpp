/*
 * Copies reflected values by matching each field's kind to the C++ type it is stored as.
 * CopyNamedFields walks the fields of the source's class and passes the named ones to
 * CopyFieldValue. The target must be of that class too, since its type is not checked.
 */
#include "world/weapons/field_copy.h"

#include "platform/reflection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// V must be the type the field is really stored as, because both objects are accessed through it.
template <class V>
void CopyRef(const TField& field, const TObject& from, TObject& to)
{
    field.Ref<V>(to) = field.Ref<V>(from);
}

}  // namespace

void CopyFieldValue(const TField& field, const TObject& from, TObject& to)
{
    switch (field.Kind) {
    case TFieldKind::Byte: CopyRef<uint8_t>(field, from, to); break;
    case TFieldKind::Short: CopyRef<uint16_t>(field, from, to); break;
    case TFieldKind::Int: CopyRef<int32_t>(field, from, to); break;
    case TFieldKind::Long: CopyRef<int64_t>(field, from, to); break;
    case TFieldKind::Float: CopyRef<float>(field, from, to); break;
    case TFieldKind::Double: CopyRef<double>(field, from, to); break;
    case TFieldKind::String: CopyRef<std::string>(field, from, to); break;
    case TFieldKind::Object: field.SetObject(to, field.GetObject(from)); break;
    // A vector is copied with its elements, so later changes to one object's array do not reach
    // the other.
    case TFieldKind::IntArray: CopyRef<std::vector<int32_t>>(field, from, to); break;
    case TFieldKind::FloatArray: CopyRef<std::vector<float>>(field, from, to); break;
    case TFieldKind::StringArray: CopyRef<std::vector<std::string>>(field, from, to); break;
    case TFieldKind::ObjectArray: field.SetObjects(to, field.GetObjects(from)); break;
    }
}

void CopyNamedFields(const TObject& from, TObject& to)
{
    const TTypeId* type = TypeIdOf(from);
    // An object without type information leaves the target unchanged.
    if (!type) return;
    for (const TField* field : type->Fields())
        if (!field->Meta("name").empty()) CopyFieldValue(*field, from, to);
}
