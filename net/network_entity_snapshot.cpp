/*
 * Copies a networked entity's state into a record and moves that record to and from a stream,
 * driven by the reflection registry instead of code per class. On the sending side LoadFromEntity
 * fills the record and Save writes it; Load reads the same bytes into a record of the same class,
 * which NewSnapshotRecord can make from its type. The registry is walked once per class, or pair
 * of classes, and the result is kept as a list of kinds and byte offsets. The stream carries no
 * field names or kinds, so both ends need the same fields in the same order.
 */
#include "net/network_entity_snapshot.h"

#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/entity.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The one test of what belongs to a record. A kind added here also needs its case in FixedSize,
// Save, Load and LoadFromEntity, or its field is passed over there without an error.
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

// An unregistered class has no field list, so it fails loudly here instead of yielding an empty
// record.
const TTypeId& TypeOf(const TObject& object)
{
    const TTypeId* type = TypeIdOf(object);
    if (!type) throw std::logic_error("A snapshot record or networked entity class is not registered");
    return *type;
}

// Where a field sits inside every object of one class: the same distance from the object's
// TObject part, as no class of the program inherits virtually.
std::ptrdiff_t OffsetOf(const TField& field, const TObject& object)
{
    return reinterpret_cast<const char*>(&field.Ref<char>(object)) - reinterpret_cast<const char*>(&object);
}

// Nothing checks V against the field: the caller must pick the type that matches the slot's kind,
// uint8_t for Byte, uint16_t for Short, and signed types for Int and Long.
template <class V>
V& At(TObject& object, std::ptrdiff_t offset)
{
    return *reinterpret_cast<V*>(reinterpret_cast<char*>(&object) + offset);
}

template <class V>
const V& At(const TObject& object, std::ptrdiff_t offset)
{
    return *reinterpret_cast<const V*>(reinterpret_cast<const char*>(&object) + offset);
}

// Bytes a field takes in the stream. Text has no fixed size and gives 0, so callers test for
// String before they rely on this.
std::size_t FixedSize(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Byte: return 1;
    case TFieldKind::Short: return 2;
    case TFieldKind::Int:
    case TFieldKind::Float: return 4;
    case TFieldKind::Long:
    case TFieldKind::Double: return 8;
    default: return 0;
    }
}

// Writes the lowest byte first and returns the place after the value: the uint16_t 0x1234 becomes
// 34 12. Floats go through their bit pattern, so no precision is lost.
template <class V>
uint8_t* PutLittleEndian(uint8_t* out, V value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    for (std::size_t i = 0; i < sizeof(V); ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
    return out + sizeof(V);
}

// The reverse of PutLittleEndian; it moves the caller's pointer on by the size of V, so successive
// calls read successive fields.
template <class V>
V TakeLittleEndian(const uint8_t*& in)
{
    uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(V); ++i) bits |= static_cast<uint64_t>(in[i]) << (8 * i);
    in += sizeof(V);
    V value;
    if constexpr (sizeof(V) == 8) {
        std::memcpy(&value, &bits, sizeof value);
    } else {
        using TBits = std::conditional_t<sizeof(V) == 4, uint32_t, std::conditional_t<sizeof(V) == 2, uint16_t, uint8_t>>;
        // Cut to an unsigned type of the same width first, so that the copy takes the right bytes
        // whatever the machine's byte order.
        const auto narrow = static_cast<TBits>(bits);
        std::memcpy(&value, &narrow, sizeof value);
    }
    return value;
}

// The written fields of a record class in order, by kind and place, found once per class so
// that writing and reading a record does not walk the registry.
struct TRecordSlot {
    TFieldKind Kind;
    // Counted from the object's TObject part, as OffsetOf gives it and At expects it.
    std::ptrdiff_t Offset;
};

const std::vector<TRecordSlot>& RecordLayout(const TNetworkEntitySnapshot& record)
{
    static std::unordered_map<const std::type_info*, std::vector<TRecordSlot>> cache;
    // The key is the record's actual class, not the base it is passed as, so subclasses get
    // layouts of their own.
    const std::type_info* key = &typeid(record);
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    std::vector<TRecordSlot> slots;
    // The registry's field order becomes the order in the stream; reordering a class's registered
    // fields changes its format.
    for (const TField* field : TypeOf(record).Fields())
        if (IsRecordKind(field->Kind)) slots.push_back({field->Kind, OffsetOf(*field, record)});
    // Callers hold this reference while they work; later insertions into an unordered_map leave
    // references to its elements valid.
    return cache.emplace(key, std::move(slots)).first->second;
}

// Record field and its entity namesake, per pair of classes; names compare exactly. Fields of
// the same kind are copied by place; others convert as the registry's typed access does.
struct TCopySlot {
    // The record field's kind, which decides what a value is converted to; EntityKind tells how
    // the source is stored.
    TFieldKind Kind;
    TFieldKind EntityKind;
    std::ptrdiff_t RecordOffset = 0, EntityOffset = 0;
    bool SameKind = false;
    // Lets ConvertField take the quick route by offset when the two kinds differ but both are
    // integers.
    bool BothIntegers = false;
    // Field and Namesake serve the remaining conversions, which go through the registry's typed
    // access. The cache holds these pointers for the whole run, so the registered fields must last
    // as long.
    const TField* Field = nullptr;
    const TField* Namesake = nullptr;
};

bool IsIntegerKind(TFieldKind kind)
{
    return kind == TFieldKind::Byte || kind == TFieldKind::Short || kind == TFieldKind::Int || kind == TFieldKind::Long;
}

const std::vector<TCopySlot>& CopyLayout(const TNetworkEntitySnapshot& record, const TEntity& entity)
{
    // Keyed by both actual classes, as one record class may be filled from several entity classes
    // that keep the same-named field at different places.
    static std::map<std::pair<const std::type_info*, const std::type_info*>, std::vector<TCopySlot>> cache;
    const auto key = std::make_pair(&typeid(record), &typeid(entity));
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    const std::vector<const TField*> entityFields = TypeOf(entity).Fields();
    std::vector<TCopySlot> slots;
    for (const TField* field : TypeOf(record).Fields()) {
        if (!IsRecordKind(field->Kind)) continue;
        // The nearest declaration wins, as a subclass field hides its base's.
        auto namesake = std::find_if(entityFields.rbegin(), entityFields.rend(),
                                     [&](const TField* candidate) { return candidate->Name == field->Name; });
        // No slot means that LoadFromEntity leaves the record field alone. If the nearest namesake
        // is of an unsuitable kind, a farther one of the same name is not tried.
        if (namesake == entityFields.rend() || !IsRecordKind((*namesake)->Kind)) continue;
        const TFieldKind entityKind = (*namesake)->Kind;
        slots.push_back({field->Kind, entityKind, OffsetOf(*field, record), OffsetOf(**namesake, entity),
                         field->Kind == entityKind, IsIntegerKind(field->Kind) && IsIntegerKind(entityKind), field,
                         *namesake});
    }
    return cache.emplace(key, std::move(slots)).first->second;
}

// Between integer kinds by place, as the typed access converts: widened, then cut to size.
void ConvertInteger(const TCopySlot& slot, TNetworkEntitySnapshot& record, const TEntity& entity)
{
    // Byte and Short widen unsigned, Int with its sign. A Short of 65535 thus becomes an Int of
    // 65535, an Int of -1 becomes a Byte of 255, and an Int of 300 becomes a Byte of 44.
    int64_t value = 0;
    switch (slot.EntityKind) {
    case TFieldKind::Byte: value = At<uint8_t>(entity, slot.EntityOffset); break;
    case TFieldKind::Short: value = At<uint16_t>(entity, slot.EntityOffset); break;
    case TFieldKind::Int: value = At<int32_t>(entity, slot.EntityOffset); break;
    default: value = At<int64_t>(entity, slot.EntityOffset); break;
    }
    switch (slot.Kind) {
    case TFieldKind::Byte: At<uint8_t>(record, slot.RecordOffset) = static_cast<uint8_t>(value); break;
    case TFieldKind::Short: At<uint16_t>(record, slot.RecordOffset) = static_cast<uint16_t>(value); break;
    case TFieldKind::Int: At<int32_t>(record, slot.RecordOffset) = static_cast<int32_t>(value); break;
    default: At<int64_t>(record, slot.RecordOffset) = value; break;
    }
}

// Called for slots whose two kinds differ; equal kinds are copied in LoadFromEntity.
void ConvertField(const TCopySlot& slot, TNetworkEntitySnapshot& record, const TEntity& entity)
{
    if (slot.BothIntegers) {
        ConvertInteger(slot, record, entity);
        return;
    }
    // The record's kind picks the accessor pair, so the entity field's getter does the conversion
    // and the setter stores a value of the record's own kind.
    switch (slot.Kind) {
    case TFieldKind::Float: slot.Field->SetFloat(record, slot.Namesake->GetFloat(entity)); break;
    case TFieldKind::Double: slot.Field->SetDouble(record, slot.Namesake->GetDouble(entity)); break;
    case TFieldKind::String: slot.Field->SetString(record, slot.Namesake->GetString(entity)); break;
    // An integer record field fed from a float, double or text; it passes through 64 bits before
    // SetLong stores it.
    default: slot.Field->SetLong(record, slot.Namesake->GetLong(entity)); break;
    }
}

}  // namespace

// Works in two passes over the same layout, first the size and then the bytes, so the record
// reaches the stream in a single write. A Byte, an Int and the text abc take 1 + 4 + 2 + 3 = 10
// bytes.
void TNetworkEntitySnapshot::Save(TStream& stream) const
{
    const auto& layout = RecordLayout(*this);
    // The text fields' bytes, narrowed once: they size the record before it is written.
    thread_local std::vector<std::string> texts;
    // Kept per thread, so that repeated saves reuse the memory; both buffers are set anew in each
    // call and carry nothing over.
    thread_local std::vector<uint8_t> bytes;
    texts.clear();
    std::size_t size = 0;
    for (const TRecordSlot& slot : layout) {
        if (slot.Kind != TFieldKind::String) {
            size += FixedSize(slot.Kind);
            continue;
        }
        std::string& text = texts.emplace_back(NarrowToBytes(At<std::string>(*this, slot.Offset)));
        // The length field is 16 bits: a longer text is cut, never wrapped.
        text.resize(std::min<std::size_t>(text.size(), std::numeric_limits<uint16_t>::max()));
        size += 2 + text.size();
    }
    bytes.resize(size);
    uint8_t* out = bytes.data();
    // Counts the texts only. The second pass meets them in the order in which the first one stored
    // them.
    std::size_t text = 0;
    for (const TRecordSlot& slot : layout) {
        switch (slot.Kind) {
        case TFieldKind::Byte: *out++ = At<uint8_t>(*this, slot.Offset); break;
        case TFieldKind::Short: out = PutLittleEndian(out, At<uint16_t>(*this, slot.Offset)); break;
        case TFieldKind::Int: out = PutLittleEndian(out, At<int32_t>(*this, slot.Offset)); break;
        case TFieldKind::Long: out = PutLittleEndian(out, At<int64_t>(*this, slot.Offset)); break;
        case TFieldKind::Float: out = PutLittleEndian(out, At<float>(*this, slot.Offset)); break;
        case TFieldKind::Double: out = PutLittleEndian(out, At<double>(*this, slot.Offset)); break;
        case TFieldKind::String: {
            const std::string& narrowed = texts[text++];
            out = PutLittleEndian(out, static_cast<uint16_t>(narrowed.size()));
            out = std::copy(narrowed.begin(), narrowed.end(), out);
            break;
        }
        default: break;
        }
    }
    stream.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Must mirror Save field for field: a difference in order or size shifts all that follows it in
// the stream.
void TNetworkEntitySnapshot::Load(TStream& stream)
{
    const auto& layout = RecordLayout(*this);
    // Each run of fixed-size fields up to a text is read at once, then taken apart.
    uint8_t run[256];
    for (std::size_t first = 0; first < layout.size();) {
        std::size_t end = first, size = 0;
        // Also stops where the next field would overflow the buffer: 40 Long fields are read as 32
        // (256 bytes) and then 8 (64 bytes).
        while (end < layout.size() && layout[end].Kind != TFieldKind::String &&
               size + FixedSize(layout[end].Kind) <= sizeof run)
            size += FixedSize(layout[end++].Kind);
        // Only a text ends a run before it begins, since a fixed-size field takes at most 8 bytes
        // and fits an empty buffer.
        if (end == first) {
            // Held unsigned, so lengths from 32768 to 65535 do not turn negative.
            const uint16_t length = stream.ReadShort();
            At<std::string>(*this, layout[first++].Offset) = BytesToText(stream.ReadString(length));
            continue;
        }
        stream.ReadBytes(run, static_cast<int64_t>(size));
        const uint8_t* in = run;
        // Moves first up to end, which is where the outer loop goes on.
        for (; first < end; ++first) {
            const TRecordSlot& slot = layout[first];
            switch (slot.Kind) {
            case TFieldKind::Byte: At<uint8_t>(*this, slot.Offset) = *in++; break;
            case TFieldKind::Short: At<uint16_t>(*this, slot.Offset) = TakeLittleEndian<uint16_t>(in); break;
            case TFieldKind::Int: At<int32_t>(*this, slot.Offset) = TakeLittleEndian<int32_t>(in); break;
            case TFieldKind::Long: At<int64_t>(*this, slot.Offset) = TakeLittleEndian<int64_t>(in); break;
            case TFieldKind::Float: At<float>(*this, slot.Offset) = TakeLittleEndian<float>(in); break;
            case TFieldKind::Double: At<double>(*this, slot.Offset) = TakeLittleEndian<double>(in); break;
            default: break;
            }
        }
    }
}

void TNetworkEntitySnapshot::LoadFromEntity(const TEntity& entity)
{
    for (const TCopySlot& slot : CopyLayout(*this, entity)) {
        // Fields of differing kinds cannot be copied by place, as their sizes or bit patterns do
        // not match.
        if (!slot.SameKind) {
            ConvertField(slot, *this, entity);
            continue;
        }
        switch (slot.Kind) {
        case TFieldKind::Byte: At<uint8_t>(*this, slot.RecordOffset) = At<uint8_t>(entity, slot.EntityOffset); break;
        case TFieldKind::Short: At<uint16_t>(*this, slot.RecordOffset) = At<uint16_t>(entity, slot.EntityOffset); break;
        case TFieldKind::Int: At<int32_t>(*this, slot.RecordOffset) = At<int32_t>(entity, slot.EntityOffset); break;
        case TFieldKind::Long: At<int64_t>(*this, slot.RecordOffset) = At<int64_t>(entity, slot.EntityOffset); break;
        case TFieldKind::Float: At<float>(*this, slot.RecordOffset) = At<float>(entity, slot.EntityOffset); break;
        case TFieldKind::Double: At<double>(*this, slot.RecordOffset) = At<double>(entity, slot.EntityOffset); break;
        case TFieldKind::String:
            At<std::string>(*this, slot.RecordOffset) = At<std::string>(entity, slot.EntityOffset);
            break;
        default: break;
        }
    }
}

std::shared_ptr<TNetworkEntitySnapshot> NewSnapshotRecord(const TTypeId& type)
{
    // Whether the class makes records is asked once per class; its objects are then cast plainly.
    thread_local std::vector<std::pair<const TTypeId*, bool>> checked;
    auto known = std::find_if(checked.begin(), checked.end(), [&](const auto& entry) { return entry.first == &type; });
    if (known == checked.end()) {
        // The object made for the test is itself handed out when it passes, so the first request
        // costs no extra one.
        auto record = std::dynamic_pointer_cast<TNetworkEntitySnapshot>(type.NewObject());
        // A failure is remembered as well: later calls for that class throw without making an
        // object.
        checked.emplace_back(&type, record != nullptr);
        if (record) return record;
    } else if (known->second) {
        // The plain cast is allowed because this class passed the dynamic one before, and a type
        // makes objects of one class.
        return std::static_pointer_cast<TNetworkEntitySnapshot>(type.NewObject());
    }
    throw std::logic_error("Snapshot record class " + type.Name() + " is no TNetworkEntitySnapshot");
}

void RegisterNetworkClasses()
{
    // The order here puts Enabled before Visible in the stream. The names must equal those of the
    // entity's fields exactly, as CopyLayout pairs them by name.
    RegisterType<TNetworkEntitySnapshot>("TNetworkEntitySnapshot")
        .Field("Enabled", &TNetworkEntitySnapshot::Enabled, {{"DoNotInterpolate", "1"}, {"Bits", "1"}})
        .Field("Visible", &TNetworkEntitySnapshot::Visible, {{"DoNotInterpolate", "1"}, {"Bits", "1"}});
}
