#include "net/network_entity_snapshot.h"

#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/entity.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

bool IsRecordKind(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Byte:
    case TFieldKind::Short:
    case TFieldKind::Int:
    case TFieldKind::Long:
    case TFieldKind::Float:
    case TFieldKind::Double:
    case TFieldKind::String: return true;
    default: return false;
    }
}

// The written fields of a record class, found once per class.
const std::vector<const TField*>& RecordFields(const TTypeId* type)
{
    static std::map<const TTypeId*, std::vector<const TField*>> cache;
    auto found = cache.find(type);
    if (found != cache.end()) return found->second;
    std::vector<const TField*> fields;
    for (const TField* field : type->Fields())
        if (IsRecordKind(field->Kind)) fields.push_back(field);
    return cache.emplace(type, std::move(fields)).first->second;
}

// Record field and its entity namesake, per pair of classes; names compare exactly.
using TFieldPairs = std::vector<std::pair<const TField*, const TField*>>;
const TFieldPairs& MatchingFields(const TTypeId* recordType, const TTypeId* entityType)
{
    static std::map<std::pair<const TTypeId*, const TTypeId*>, TFieldPairs> cache;
    const auto key = std::make_pair(recordType, entityType);
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    const std::vector<const TField*> entityFields = entityType->Fields();
    TFieldPairs pairs;
    for (const TField* field : RecordFields(recordType)) {
        // The nearest declaration wins, as a subclass field hides its base's.
        auto namesake = std::find_if(entityFields.rbegin(), entityFields.rend(),
                                     [&](const TField* candidate) { return candidate->Name == field->Name; });
        if (namesake != entityFields.rend() && IsRecordKind((*namesake)->Kind)) pairs.emplace_back(field, *namesake);
    }
    return cache.emplace(key, std::move(pairs)).first->second;
}

const TTypeId& TypeOf(const TObject& object)
{
    const TTypeId* type = TypeIdOf(object);
    if (!type) throw std::logic_error("A snapshot record or networked entity class is not registered");
    return *type;
}

}  // namespace

void TNetworkEntitySnapshot::Save(TStream& stream) const
{
    for (const TField* field : RecordFields(&TypeOf(*this))) {
        switch (field->Kind) {
        case TFieldKind::Byte: stream.WriteByte(field->Ref<uint8_t>(*this)); break;
        case TFieldKind::Short: stream.WriteShort(field->Ref<uint16_t>(*this)); break;
        case TFieldKind::Int: stream.WriteInt(field->Ref<int32_t>(*this)); break;
        case TFieldKind::Long: stream.WriteLong(field->Ref<int64_t>(*this)); break;
        case TFieldKind::Float: stream.WriteFloat(field->Ref<float>(*this)); break;
        case TFieldKind::Double: stream.WriteDouble(field->Ref<double>(*this)); break;
        case TFieldKind::String: {
            std::string bytes = NarrowToBytes(field->Ref<std::string>(*this));
            // The length field is 16 bits: a longer text is cut, never wrapped.
            bytes.resize(std::min<std::size_t>(bytes.size(), std::numeric_limits<uint16_t>::max()));
            stream.WriteShort(static_cast<uint16_t>(bytes.size()));
            stream.WriteString(bytes);
            break;
        }
        default: break;
        }
    }
}

void TNetworkEntitySnapshot::Load(TStream& stream)
{
    for (const TField* field : RecordFields(&TypeOf(*this))) {
        switch (field->Kind) {
        case TFieldKind::Byte: field->Ref<uint8_t>(*this) = stream.ReadByte(); break;
        case TFieldKind::Short: field->Ref<uint16_t>(*this) = stream.ReadShort(); break;
        case TFieldKind::Int: field->Ref<int32_t>(*this) = stream.ReadInt(); break;
        case TFieldKind::Long: field->Ref<int64_t>(*this) = stream.ReadLong(); break;
        case TFieldKind::Float: field->Ref<float>(*this) = stream.ReadFloat(); break;
        case TFieldKind::Double: field->Ref<double>(*this) = stream.ReadDouble(); break;
        case TFieldKind::String: {
            const uint16_t length = stream.ReadShort();
            field->Ref<std::string>(*this) = BytesToText(stream.ReadString(length));
            break;
        }
        default: break;
        }
    }
}

void TNetworkEntitySnapshot::LoadFromEntity(const TEntity& entity)
{
    for (const auto& [field, namesake] : MatchingFields(&TypeOf(*this), &TypeOf(entity))) {
        switch (field->Kind) {
        case TFieldKind::Float: field->SetFloat(*this, namesake->GetFloat(entity)); break;
        case TFieldKind::Double: field->SetDouble(*this, namesake->GetDouble(entity)); break;
        case TFieldKind::String: field->SetString(*this, namesake->GetString(entity)); break;
        default: field->SetLong(*this, namesake->GetLong(entity)); break;
        }
    }
}

void RegisterNetworkClasses()
{
    RegisterType<TNetworkEntitySnapshot>("TNetworkEntitySnapshot")
        .Field("Enabled", &TNetworkEntitySnapshot::Enabled, {{"DoNotInterpolate", "1"}, {"Bits", "1"}})
        .Field("Visible", &TNetworkEntitySnapshot::Visible, {{"DoNotInterpolate", "1"}, {"Bits", "1"}});
}
