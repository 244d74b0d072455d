/*
 * Keeps a process-wide table of described classes and reads, writes and creates their objects
 * through it. Registration looks up the base class, creates or refills a type entry, and the
 * builder then appends fields and methods to that entry. Lookups by name, C++ type or object lead
 * to the entry, whose fields convert between the stored kind and the one asked for. A base class
 * has to be registered before its derived classes, with the root class filled in on demand. The
 * table has no lock of its own.
 */
#include "platform/reflection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace {
// The deque owns the entries; the order list and both maps merely point into it, so an entry must
// never be moved or removed.
struct TRegistry {
    std::deque<TTypeId> types;  // deque: type addresses stay valid as classes are added
    std::vector<const TTypeId*> order;
    std::unordered_map<std::type_index, TTypeId*> byType;
    std::map<std::string, TTypeId*, TCaseInsensitiveLess> byName;
    // Fields of re-registered classes are parked here, so pointers handed out before stay valid.
    std::deque<std::deque<TField>> retiredFields;
};

TRegistry& Registry()
{
    // Built on first use, so registration does not depend on the initialisation order of other
    // globals.
    static TRegistry registry;
    return registry;
}

// Float to integer as a cast would, but defined for NaN and out-of-range values.
int64_t TruncateToLong(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // This literal rounds to 2^63 as a double, one more than int64_t holds, so the comparison must
    // include equality.
    if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}
}  // namespace

// ---- TField ----

std::string TField::Meta(const std::string& key) const
{
    auto it = meta_.find(key);
    return it == meta_.end() ? std::string() : it->second;
}

bool TField::HasMeta(const std::string& key) const { return meta_.count(key) != 0; }

void TField::SetMeta(const std::string& key, const std::string& value) { meta_[key] = value; }

int64_t TField::GetLong(const TObject& obj) const
{
    switch (Kind) {
    case TFieldKind::Byte: return Ref<uint8_t>(obj);
    case TFieldKind::Short: return Ref<uint16_t>(obj);
    case TFieldKind::Int: return Ref<int32_t>(obj);
    case TFieldKind::Long: return Ref<int64_t>(obj);
    case TFieldKind::Float: return TruncateToLong(Ref<float>(obj));
    case TFieldKind::Double: return TruncateToLong(Ref<double>(obj));
    case TFieldKind::String: return TextToLong(Ref<std::string>(obj));
    default: return 0;
    }
}

// Keeps the low 32 bits rather than clamping: a Double of 3000000000 reads as -1294967296.
int32_t TField::GetInt(const TObject& obj) const { return static_cast<int32_t>(GetLong(obj)); }

double TField::GetDouble(const TObject& obj) const
{
    switch (Kind) {
    case TFieldKind::Byte: return Ref<uint8_t>(obj);
    case TFieldKind::Short: return Ref<uint16_t>(obj);
    case TFieldKind::Int: return Ref<int32_t>(obj);
    case TFieldKind::Long: return static_cast<double>(Ref<int64_t>(obj));
    case TFieldKind::Float: return Ref<float>(obj);
    case TFieldKind::Double: return Ref<double>(obj);
    case TFieldKind::String: return TextToDouble(Ref<std::string>(obj));
    default: return 0.0;
    }
}

float TField::GetFloat(const TObject& obj) const
{
    if (Kind == TFieldKind::Float) return Ref<float>(obj);
    return static_cast<float>(GetDouble(obj));
}

// Byte goes through GetLong so that it prints as a number, not as a character. Object and array
// kinds give an empty string.
std::string TField::GetString(const TObject& obj) const
{
    switch (Kind) {
    case TFieldKind::Byte:
    case TFieldKind::Short:
    case TFieldKind::Int:
    case TFieldKind::Long: return std::to_string(GetLong(obj));
    case TFieldKind::Float: return FloatToText(Ref<float>(obj));
    case TFieldKind::Double: return DoubleToText(Ref<double>(obj));
    case TFieldKind::String: return Ref<std::string>(obj);
    default: return std::string();
    }
}

std::shared_ptr<TObject> TField::GetObject(const TObject& obj) const
{
    return Kind == TFieldKind::Object && getObject_ ? getObject_(obj) : nullptr;
}

// Narrow kinds wrap instead of clamping: 300 stored in a Byte becomes 44, and -1 in a Short
// becomes 65535. Object and array kinds are left untouched.
void TField::SetLong(TObject& obj, int64_t value) const
{
    switch (Kind) {
    case TFieldKind::Byte: Ref<uint8_t>(obj) = static_cast<uint8_t>(value); break;
    case TFieldKind::Short: Ref<uint16_t>(obj) = static_cast<uint16_t>(value); break;
    case TFieldKind::Int: Ref<int32_t>(obj) = static_cast<int32_t>(value); break;
    case TFieldKind::Long: Ref<int64_t>(obj) = value; break;
    case TFieldKind::Float: Ref<float>(obj) = static_cast<float>(value); break;
    case TFieldKind::Double: Ref<double>(obj) = static_cast<double>(value); break;
    case TFieldKind::String: Ref<std::string>(obj) = std::to_string(value); break;
    default: break;
    }
}

void TField::SetInt(TObject& obj, int32_t value) const { SetLong(obj, value); }

void TField::SetDouble(TObject& obj, double value) const
{
    switch (Kind) {
    case TFieldKind::Float: Ref<float>(obj) = static_cast<float>(value); break;
    case TFieldKind::Double: Ref<double>(obj) = value; break;
    case TFieldKind::String: Ref<std::string>(obj) = DoubleToText(value); break;
    // Whole-number kinds drop the fraction, clamp to 64 bits and then wrap in SetLong: 300.7 into
    // a Byte gives 300, then 44.
    default: SetLong(obj, TruncateToLong(value)); break;
    }
}

void TField::SetFloat(TObject& obj, float value) const
{
    // Formatted here as a float, matching what GetString prints for a Float field; SetDouble would
    // format the widened value instead.
    if (Kind == TFieldKind::String) {
        Ref<std::string>(obj) = FloatToText(value);
        return;
    }
    SetDouble(obj, value);
}

void TField::SetString(TObject& obj, const std::string& value) const
{
    switch (Kind) {
    case TFieldKind::Float:
    case TFieldKind::Double: SetDouble(obj, TextToDouble(value)); break;
    case TFieldKind::String: Ref<std::string>(obj) = value; break;
    default: SetLong(obj, TextToLong(value)); break;
    }
}

// A null value clears the field and counts as success; false also means that the field is not of
// kind Object.
bool TField::SetObject(TObject& obj, const std::shared_ptr<TObject>& value) const
{
    return Kind == TFieldKind::Object && setObject_ && setObject_(obj, value);
}

std::vector<std::shared_ptr<TObject>> TField::GetObjects(const TObject& obj) const
{
    if (Kind == TFieldKind::ObjectArray && getObjects_) return getObjects_(obj);
    if (Kind == TFieldKind::Object) {
        // An empty Object field gives an empty list, whereas null elements of an ObjectArray stay
        // in the result.
        if (auto value = GetObject(obj)) return {value};
    }
    return {};
}

bool TField::SetObjects(TObject& obj, const std::vector<std::shared_ptr<TObject>>& values) const
{
    if (Kind == TFieldKind::ObjectArray && setObjects_) return setObjects_(obj, values);
    // An empty list clears a single Object field, and two or more values are refused without
    // changing it.
    if (Kind == TFieldKind::Object && values.size() <= 1) return SetObject(obj, values.empty() ? nullptr : values[0]);
    return false;
}

const TTypeId* TField::ElementType() const
{
    if (Kind != TFieldKind::Object && Kind != TFieldKind::ObjectArray) return nullptr;
    // Looked up on each call, so the element class may be registered after the field that refers
    // to it.
    return TTypeId::ForType(elementType_);
}

// ---- TTypeId ----

std::vector<const TField*> TTypeId::Fields() const
{
    std::vector<const TField*> out = super_ ? super_->Fields() : std::vector<const TField*>();
    for (const auto& field : fields_) out.push_back(&field);
    return out;
}

// The nearest class wins: a derived field hides a base field of the same name here, although
// Fields lists both.
const TField* TTypeId::FindField(const std::string& name) const
{
    for (const TTypeId* type = this; type; type = type->super_) {
        for (const auto& field : type->fields_)
            if (EqualsIgnoreCase(field.Name, name)) return &field;
    }
    return nullptr;
}

// The result points into the class's method map, so it must not be kept across a new registration
// of that class, which clears the map.
const TTypeId::TMethod* TTypeId::FindMethod(const std::string& name) const
{
    for (const TTypeId* type = this; type; type = type->super_) {
        auto it = type->methods_.find(name);
        if (it != type->methods_.end()) return &it->second;
    }
    return nullptr;
}

// A class counts as extending itself; a null base gives false.
bool TTypeId::ExtendsType(const TTypeId* base) const
{
    for (const TTypeId* type = this; type; type = type->super_)
        if (type == base) return true;
    return false;
}

std::shared_ptr<TObject> TTypeId::NewObject() const { return factory_ ? factory_() : nullptr; }

const TTypeId* TTypeId::ForName(const std::string& name)
{
    auto& byName = Registry().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

// Uses the object's dynamic type and needs an exact match: an unregistered subclass gives null,
// not its nearest registered base.
const TTypeId* TTypeId::ForObject(const TObject& obj) { return ForType(typeid(obj)); }

const TTypeId* TTypeId::ForType(std::type_index type)
{
    auto& byType = Registry().byType;
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

std::vector<const TTypeId*> TTypeId::EnumTypes() { return Registry().order; }

// ---- registration ----

TField& TTypeBuilderBase::AddField(const std::string& name, TFieldKind kind, TFieldMeta meta)
{
    TField& field = type_->fields_.emplace_back();
    field.Name = name;
    field.Kind = kind;
    field.Owner = type_;
    // Keys differing only in case are one entry, and the later pair wins.
    for (const auto& [key, value] : meta) field.meta_[key] = value;
    return field;
}

void TTypeBuilderBase::AddMethod(const std::string& name, TTypeId::TMethod method)
{
    type_->methods_[name] = std::move(method);
}

// Object fields supply the first two functions and ObjectArray fields the last two. The others
// stay empty, which is why the TField accessors test them before calling.
void TTypeBuilderBase::SetObjectAccess(TField& field, std::type_index element,
                                       std::function<std::shared_ptr<TObject>(const TObject&)> get,
                                       std::function<bool(TObject&, const std::shared_ptr<TObject>&)> set,
                                       std::function<std::vector<std::shared_ptr<TObject>>(const TObject&)> getAll,
                                       std::function<bool(TObject&, const std::vector<std::shared_ptr<TObject>>&)> setAll)
{
    field.elementType_ = element;
    field.getObject_ = std::move(get);
    field.setObject_ = std::move(set);
    field.getObjects_ = std::move(getAll);
    field.setObjects_ = std::move(setAll);
}

// Fills in a registered class; TTypeBuilderBase is the one friend of TTypeId that may.
class TTypeRegistrar : public TTypeBuilderBase {
public:
    static TTypeId* Register(const std::string& name, std::type_index type, std::type_index base,
                             std::function<std::shared_ptr<TObject>()> factory)
    {
        TRegistry& registry = Registry();
        // The root registers with itself as base, so the nested call fails the first test here and
        // the recursion ends.
        if (type != base && base == std::type_index(typeid(TObject)) && !TTypeId::ForType(base))
            RegisterPlatformClasses();
        TTypeId* super = nullptr;
        if (type != base) {
            auto it = registry.byType.find(base);
            // Thrown before this class's own entry is created or changed.
            if (it == registry.byType.end())
                throw std::logic_error("Class " + name + " is registered before its base class");
            super = it->second;
        }

        TTypeId* self;
        auto existing = registry.byType.find(type);
        if (existing != registry.byType.end()) {
            // Registering again reuses the entry, so TTypeId pointers held elsewhere, including
            // those of derived classes, remain good.
            self = existing->second;
            // Moving the deque keeps its elements in place, so old TField pointers still point at
            // live fields.
            registry.retiredFields.push_back(std::move(self->fields_));
            self->fields_.clear();
            self->methods_.clear();
            // The old name goes first because the new registration may use another one.
            registry.byName.erase(self->name_);
            // Must run while super_ still names the old base, whose derived list Unlink edits.
            if (self->super_ != super && self->super_) Unlink(self);
        } else {
            self = &registry.types.emplace_back();
            registry.byType[type] = self;
            registry.order.push_back(self);
        }
        self->name_ = name;
        self->factory_ = std::move(factory);
        // Compares with the previous base, so super_ is assigned afterwards; an unchanged base
        // keeps the class's position in its derived list.
        if (super && self->super_ != super) {
            auto& derived = super->derived_;
            if (std::find(derived.begin(), derived.end(), self) == derived.end()) derived.push_back(self);
        }
        self->super_ = super;
        registry.byName[name] = self;
        return self;
    }

private:
    static void Unlink(TTypeId* type)
    {
        // The cast is sound because the entries live as non-const objects in the registry; super_
        // merely views them as const.
        auto& derived = const_cast<TTypeId*>(type->super_)->derived_;
        derived.erase(std::remove(derived.begin(), derived.end(), type), derived.end());
    }
};

// Lets the header's RegisterType template reach the registrar, which is defined in this source
// file alone.
TTypeId* reflection_detail::RegisterClass(const std::string& name, std::type_index type, std::type_index base,
                                          std::function<std::shared_ptr<TObject>()> factory)
{
    return TTypeRegistrar::Register(name, type, base, std::move(factory));
}

void RegisterPlatformClasses() { RegisterType<TObject>("Object"); }
