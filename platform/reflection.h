#pragma once
// The one class registry of the program. Every reflected class registers itself explicitly
// from a start-up function (no static-initialisation order games): name, base, factory and
// its fields in declaration order, each with a kind, metadata and typed get/set. INI files,
// object records, map property blocks, snapshots and master messages all walk this registry.
#include "platform/object.h"
#include "platform/text.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

enum class TFieldKind {
    Byte,    // uint8_t
    Short,   // uint16_t
    Int,     // int32_t
    Long,    // int64_t
    Float,   // float
    Double,  // double
    String,  // std::string (UTF-8)
    Object,  // std::shared_ptr<T>, T a reflected class
    IntArray,     // std::vector<int32_t>
    FloatArray,   // std::vector<float>
    StringArray,  // std::vector<std::string>
    ObjectArray,  // std::vector<std::shared_ptr<T>>
};

class TTypeId;

class TField {
public:
    std::string Name;
    TFieldKind Kind = TFieldKind::Int;
    const TTypeId* Owner = nullptr;

    // Metadata by key ("name", "cmdline", "isconst", ...), keys compared without case.
    std::string Meta(const std::string& key) const;
    bool HasMeta(const std::string& key) const;
    void SetMeta(const std::string& key, const std::string& value);
    const std::map<std::string, std::string, TCaseInsensitiveLess>& AllMeta() const { return meta_; }

    // Typed access; numbers convert between kinds, text parses and prints with the
    // program's conventions. Object fields answer nothing to the number getters.
    int32_t GetInt(const TObject& obj) const;
    int64_t GetLong(const TObject& obj) const;
    float GetFloat(const TObject& obj) const;
    double GetDouble(const TObject& obj) const;
    std::string GetString(const TObject& obj) const;
    std::shared_ptr<TObject> GetObject(const TObject& obj) const;

    void SetInt(TObject& obj, int32_t value) const;
    void SetLong(TObject& obj, int64_t value) const;
    void SetFloat(TObject& obj, float value) const;
    void SetDouble(TObject& obj, double value) const;
    void SetString(TObject& obj, const std::string& value) const;
    // Returns false (and leaves the field) when value is not of the field's class.
    bool SetObject(TObject& obj, const std::shared_ptr<TObject>& value) const;

    // Raw storage of the field inside obj; the caller must know the kind's C++ type.
    template <class V>
    V& Ref(TObject& obj) const { return *static_cast<V*>(address_(obj)); }
    template <class V>
    const V& Ref(const TObject& obj) const { return *static_cast<const V*>(address_(const_cast<TObject&>(obj))); }

    // For Object and ObjectArray fields: the elements as base objects, and replacing them.
    std::vector<std::shared_ptr<TObject>> GetObjects(const TObject& obj) const;
    bool SetObjects(TObject& obj, const std::vector<std::shared_ptr<TObject>>& values) const;
    // The declared element class of an Object or ObjectArray field, when it is registered.
    const TTypeId* ElementType() const;

private:
    friend class TTypeBuilderBase;
    std::map<std::string, std::string, TCaseInsensitiveLess> meta_;
    std::function<void*(TObject&)> address_;
    std::function<std::shared_ptr<TObject>(const TObject&)> getObject_;
    std::function<bool(TObject&, const std::shared_ptr<TObject>&)> setObject_;
    std::function<std::vector<std::shared_ptr<TObject>>(const TObject&)> getObjects_;
    std::function<bool(TObject&, const std::vector<std::shared_ptr<TObject>>&)> setObjects_;
    std::type_index elementType_ = typeid(void);
};

class TTypeId {
public:
    const std::string& Name() const { return name_; }
    const TTypeId* SuperType() const { return super_; }
    const std::vector<const TTypeId*>& DerivedTypes() const { return derived_; }

    // Fields in declaration order, base class first.
    std::vector<const TField*> Fields() const;
    const std::deque<TField>& OwnFields() const { return fields_; }
    // Field by name, searched without regard to case from this class up to its bases.
    const TField* FindField(const std::string& name) const;
    // Method without arguments by name (the editor's OnGet/OnSet hooks), searched like a
    // field; null when neither the class nor a base has it.
    using TMethod = std::function<void(TObject&)>;
    const TMethod* FindMethod(const std::string& name) const;

    bool ExtendsType(const TTypeId* base) const;
    bool CanCreate() const { return static_cast<bool>(factory_); }
    std::shared_ptr<TObject> NewObject() const;

    // Lookups over every registered class.
    static const TTypeId* ForName(const std::string& name);  // without regard to case
    static const TTypeId* ForObject(const TObject& obj);
    static const TTypeId* ForType(std::type_index type);
    static std::vector<const TTypeId*> EnumTypes();  // in registration order

private:
    friend class TTypeBuilderBase;
    friend class TTypeRegistrar;
    std::string name_;
    const TTypeId* super_ = nullptr;
    std::vector<const TTypeId*> derived_;
    std::deque<TField> fields_;  // deque: field addresses stay valid as fields are added
    std::map<std::string, TMethod, TCaseInsensitiveLess> methods_;
    std::function<std::shared_ptr<TObject>()> factory_;
};

using TFieldMeta = std::initializer_list<std::pair<const char*, std::string>>;

class TTypeBuilderBase {
protected:
    TTypeBuilderBase(TTypeId* type) : type_(type) {}
    TField& AddField(const std::string& name, TFieldKind kind, TFieldMeta meta);
    void AddMethod(const std::string& name, TTypeId::TMethod method);
    static void SetAccess(TField& field, std::function<void*(TObject&)> address) { field.address_ = std::move(address); }
    static void SetObjectAccess(TField& field, std::type_index element,
                                std::function<std::shared_ptr<TObject>(const TObject&)> get,
                                std::function<bool(TObject&, const std::shared_ptr<TObject>&)> set,
                                std::function<std::vector<std::shared_ptr<TObject>>(const TObject&)> getAll,
                                std::function<bool(TObject&, const std::vector<std::shared_ptr<TObject>>&)> setAll);
    TTypeId* type_;
};

template <class V>
struct TFieldKindOf;
template <> struct TFieldKindOf<uint8_t> { static constexpr TFieldKind kind = TFieldKind::Byte; };
template <> struct TFieldKindOf<uint16_t> { static constexpr TFieldKind kind = TFieldKind::Short; };
template <> struct TFieldKindOf<int32_t> { static constexpr TFieldKind kind = TFieldKind::Int; };
template <> struct TFieldKindOf<int64_t> { static constexpr TFieldKind kind = TFieldKind::Long; };
template <> struct TFieldKindOf<float> { static constexpr TFieldKind kind = TFieldKind::Float; };
template <> struct TFieldKindOf<double> { static constexpr TFieldKind kind = TFieldKind::Double; };
template <> struct TFieldKindOf<std::string> { static constexpr TFieldKind kind = TFieldKind::String; };
template <> struct TFieldKindOf<std::vector<int32_t>> { static constexpr TFieldKind kind = TFieldKind::IntArray; };
template <> struct TFieldKindOf<std::vector<float>> { static constexpr TFieldKind kind = TFieldKind::FloatArray; };
template <> struct TFieldKindOf<std::vector<std::string>> { static constexpr TFieldKind kind = TFieldKind::StringArray; };

// Registers class C (base B, or TObject) and returns a builder for its fields:
//   RegisterType<TGameINIFile, TINIFile>("TGameINIFile")
//       .Field("Port", &TGameINIFile::Port, {{"name", "Game:Port"}, {"cmdline", "-port"}});
template <class C>
class TTypeBuilder : public TTypeBuilderBase {
public:
    explicit TTypeBuilder(TTypeId* type) : TTypeBuilderBase(type) {}

    template <class V>
    TTypeBuilder& Field(const std::string& name, V C::*member, TFieldMeta meta = {})
    {
        TField& field = AddField(name, KindOf<V>(), meta);
        SetAccess(field, [member](TObject& obj) -> void* { return &(static_cast<C&>(obj).*member); });
        if constexpr (IsSharedPtr<V>::value) {
            using E = typename V::element_type;
            SetObjectAccess(
                field, typeid(E),
                [member](const TObject& obj) -> std::shared_ptr<TObject> { return static_cast<const C&>(obj).*member; },
                [member](TObject& obj, const std::shared_ptr<TObject>& v) {
                    auto typed = std::dynamic_pointer_cast<E>(v);
                    if (v && !typed) return false;
                    static_cast<C&>(obj).*member = typed;
                    return true;
                },
                nullptr, nullptr);
        } else if constexpr (IsSharedPtrVector<V>::value) {
            using E = typename V::value_type::element_type;
            SetObjectAccess(
                field, typeid(E), nullptr, nullptr,
                [member](const TObject& obj) {
                    std::vector<std::shared_ptr<TObject>> out;
                    for (const auto& e : static_cast<const C&>(obj).*member) out.push_back(e);
                    return out;
                },
                [member](TObject& obj, const std::vector<std::shared_ptr<TObject>>& values) {
                    V typedValues;
                    for (const auto& v : values) {
                        auto typed = std::dynamic_pointer_cast<E>(v);
                        if (v && !typed) return false;
                        typedValues.push_back(typed);
                    }
                    static_cast<C&>(obj).*member = std::move(typedValues);
                    return true;
                });
        }
        return *this;
    }

    // A method without arguments that tools may call by name on an object of the class.
    TTypeBuilder& Method(const std::string& name, void (C::*method)())
    {
        AddMethod(name, [method](TObject& obj) { (static_cast<C&>(obj).*method)(); });
        return *this;
    }

    TTypeId* Type() const { return type_; }

private:
    template <class V> struct IsSharedPtr : std::false_type {};
    template <class E> struct IsSharedPtr<std::shared_ptr<E>> : std::true_type {};
    template <class V> struct IsSharedPtrVector : std::false_type {};
    template <class E> struct IsSharedPtrVector<std::vector<std::shared_ptr<E>>> : std::true_type {};

    template <class V>
    static constexpr TFieldKind KindOf()
    {
        if constexpr (IsSharedPtr<V>::value) return TFieldKind::Object;
        else if constexpr (IsSharedPtrVector<V>::value) return TFieldKind::ObjectArray;
        else return TFieldKindOf<V>::kind;
    }
};

namespace reflection_detail {
TTypeId* RegisterClass(const std::string& name, std::type_index type, std::type_index base,
                       std::function<std::shared_ptr<TObject>()> factory);
}

template <class C, class B = TObject>
TTypeBuilder<C> RegisterType(const std::string& name)
{
    static_assert(std::is_base_of_v<B, C>, "a registered class must derive from its base");
    std::function<std::shared_ptr<TObject>()> factory;
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
        factory = [] { return std::static_pointer_cast<TObject>(std::make_shared<C>()); };
    return TTypeBuilder<C>(reflection_detail::RegisterClass(name, typeid(C), typeid(B), std::move(factory)));
}

// Type-level helpers that read better at call sites.
inline const TTypeId* TypeIdOf(const TObject& obj) { return TTypeId::ForObject(obj); }
template <class C>
const TTypeId* TypeIdOf() { return TTypeId::ForType(typeid(C)); }

// Registers the platform's own reflected classes; called first by the program's start-up.
void RegisterPlatformClasses();
