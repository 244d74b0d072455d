/*
 * Checks the run-time descriptions of classes: a class is registered under a name with its fields,
 * and can then be found, placed in a tree, created, and have its fields read or written through
 * the description. The fixture registers a few small classes before each test, so the same
 * registration runs again and again in one process and has to give the same tree. Values set
 * through a field are compared with the plain members of one object.
 */
#include "platform/reflection.h"

#include <gtest/gtest.h>

namespace {

class TReflectedPart : public TObject {
public:
    int32_t Size = 0;
};

class TReflectedBase : public TObject {
public:
    int32_t Id = 0;
    std::string Label;
};

// Adds the narrow, wide, real, object and array members; int32_t and string come from the base, so
// lookups here must also reach inherited fields.
class TReflectedThing : public TReflectedBase {
public:
    uint8_t Flags = 0;
    uint16_t Port = 0;
    int64_t Stamp = 0;
    float Speed = 0.0f;
    double Scale = 0.0;
    std::shared_ptr<TReflectedPart> Part;
    std::vector<std::shared_ptr<TReflectedPart>> Parts;
    std::vector<int32_t> Counts;
};

// The pure virtual method means this class can be registered and described, yet no object can be
// made from it.
class TAbstractThing : public TObject {
public:
    virtual void Act() = 0;
};

// The base is registered before the class that names it. A class registered with no base given is
// expected directly under Object.
void RegisterTestClasses()
{
    RegisterPlatformClasses();
    RegisterType<TReflectedPart>("TReflectedPart").Field("Size", &TReflectedPart::Size);
    RegisterType<TReflectedBase>("TReflectedBase")
        .Field("Id", &TReflectedBase::Id, {{"name", "Base:Id"}})
        .Field("Label", &TReflectedBase::Label);
    RegisterType<TReflectedThing, TReflectedBase>("TReflectedThing")
        .Field("Flags", &TReflectedThing::Flags)
        .Field("Port", &TReflectedThing::Port, {{"cmdline", "-port"}})
        .Field("Stamp", &TReflectedThing::Stamp)
        .Field("Speed", &TReflectedThing::Speed)
        .Field("Scale", &TReflectedThing::Scale)
        .Field("Part", &TReflectedThing::Part)
        .Field("Parts", &TReflectedThing::Parts)
        .Field("Counts", &TReflectedThing::Counts);
    RegisterType<TAbstractThing>("TAbstractThing");
}

class ReflectionTest : public testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }
    // Dereferences the lookup, so the name must be registered; the check for a missing name calls
    // FindField itself.
    const TField& FieldOf(const std::string& name) { return *TTypeIdOfThing()->FindField(name); }
    static const TTypeId* TTypeIdOfThing() { return TypeIdOf<TReflectedThing>(); }
    TReflectedThing thing;
};

TEST_F(ReflectionTest, ClassesFormATreeUnderObjectAndAreFoundWithoutCase)
{
    const TTypeId* object = TTypeId::ForName("Object");
    const TTypeId* base = TTypeId::ForName("treflectedbase");
    const TTypeId* type = TTypeId::ForName("TREFLECTEDTHING");
    ASSERT_TRUE(object && base && type);
    EXPECT_EQ(object->SuperType(), nullptr);
    EXPECT_EQ(base->SuperType(), object);
    EXPECT_EQ(type->SuperType(), base);
    EXPECT_TRUE(type->ExtendsType(object));
    EXPECT_FALSE(base->ExtendsType(type));
    EXPECT_EQ(TypeIdOf(thing), type);
    EXPECT_EQ(TypeIdOf(static_cast<TReflectedBase&>(thing)), type) << "the object's dynamic class counts";
    EXPECT_EQ(TTypeId::ForName("TNotRegistered"), nullptr);

    auto created = type->NewObject();
    ASSERT_TRUE(created);
    EXPECT_EQ(TypeIdOf(*created), type);
    EXPECT_FALSE(TypeIdOf<TAbstractThing>()->CanCreate());
    EXPECT_EQ(TypeIdOf<TAbstractThing>()->NewObject(), nullptr);
}

TEST_F(ReflectionTest, FieldsComeBaseFirstInDeclarationOrder)
{
    std::vector<std::string> names;
    for (const TField* field : TTypeIdOfThing()->Fields()) names.push_back(field->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Id", "Label", "Flags", "Port", "Stamp", "Speed", "Scale", "Part",
                                               "Parts", "Counts"}));
    // A field found through the derived class still names the class that declared it as its owner.
    EXPECT_EQ(FieldOf("id").Owner, TypeIdOf<TReflectedBase>());
    EXPECT_EQ(FieldOf("ID").Meta("NAME"), "Base:Id");
    EXPECT_TRUE(FieldOf("port").HasMeta("CmdLine"));
    // An absent key reads as empty text rather than failing.
    EXPECT_EQ(FieldOf("Port").Meta("isconst"), "");
    EXPECT_EQ(TTypeIdOfThing()->FindField("Missing"), nullptr);
    EXPECT_EQ(FieldOf("Counts").Kind, TFieldKind::IntArray);
}

TEST_F(ReflectionTest, TypedAccessConvertsBetweenKindsAndText)
{
    FieldOf("Flags").SetInt(thing, 0x1FF);
    EXPECT_EQ(thing.Flags, 0xFF) << "a byte keeps the low 8 bits";
    // The dollar sign marks hexadecimal: $10001 is 65537, and taking away 65536 leaves 1.
    FieldOf("Port").SetString(thing, "$10001");
    EXPECT_EQ(thing.Port, 1) << "a short keeps the low 16 bits";
    FieldOf("Id").SetString(thing, "12abc");
    EXPECT_EQ(thing.Id, 12);
    FieldOf("Id").SetFloat(thing, -2.9f);
    EXPECT_EQ(thing.Id, -2) << "reals truncate toward zero";
    // Too large for 32 bits, so the text has to be parsed and stored at full width.
    FieldOf("Stamp").SetString(thing, "-9000000000");
    EXPECT_EQ(FieldOf("Stamp").GetLong(thing), -9000000000);
    FieldOf("Speed").SetString(thing, "1.5");
    EXPECT_EQ(FieldOf("Speed").GetInt(thing), 1);
    // A float is written with nine significant digits and a double with 17, which is enough to
    // read the same value back.
    EXPECT_EQ(FieldOf("Speed").GetString(thing), "1.50000000");
    FieldOf("Scale").SetInt(thing, 3);
    EXPECT_EQ(FieldOf("Scale").GetString(thing), "3.0000000000000000");
    FieldOf("Label").SetDouble(thing, 0.5);
    EXPECT_EQ(thing.Label, "0.50000000000000000");
    FieldOf("Label").SetInt(thing, -7);
    EXPECT_EQ(FieldOf("Label").GetInt(thing), -7);
    EXPECT_EQ(FieldOf("Port").GetString(thing), "1");
    // With no part set, the object field reads as 0 and as empty text.
    EXPECT_EQ(FieldOf("Part").GetInt(thing), 0);
    EXPECT_EQ(FieldOf("Part").GetString(thing), "");
}

TEST_F(ReflectionTest, ObjectFieldsTakeOnlyTheirClass)
{
    const TField& part = FieldOf("Part");
    const TField& parts = FieldOf("Parts");
    EXPECT_EQ(part.ElementType(), TypeIdOf<TReflectedPart>());
    EXPECT_EQ(parts.ElementType(), TypeIdOf<TReflectedPart>());
    EXPECT_EQ(FieldOf("Id").ElementType(), nullptr);

    auto good = std::make_shared<TReflectedPart>();
    // Shares only TObject with TReflectedPart, so the class check has to refuse it.
    auto wrong = std::make_shared<TReflectedBase>();
    EXPECT_TRUE(part.SetObject(thing, good));
    EXPECT_FALSE(part.SetObject(thing, wrong));
    EXPECT_EQ(thing.Part, good) << "a refused value leaves the field";
    EXPECT_EQ(part.GetObject(thing), good);
    // Null passes the class check and clears the field.
    EXPECT_TRUE(part.SetObject(thing, nullptr));
    EXPECT_EQ(thing.Part, nullptr);
    EXPECT_FALSE(FieldOf("Id").SetObject(thing, good));

    EXPECT_TRUE(parts.SetObjects(thing, {good, nullptr, good}));
    EXPECT_EQ(parts.GetObjects(thing).size(), 3u);
    // A list is taken whole or not at all: its first entry fits, yet the three earlier entries
    // stay.
    EXPECT_FALSE(parts.SetObjects(thing, {good, wrong}));
    EXPECT_EQ(thing.Parts.size(), 3u);
    EXPECT_EQ(parts.GetObject(thing), nullptr);
}

TEST_F(ReflectionTest, RegisteringAgainReplacesFieldsWithoutDuplicates)
{
    // Held across the second registration, so replacing the fields must not destroy this one.
    const TField* before = TTypeIdOfThing()->FindField("Speed");
    RegisterTestClasses();
    // Flags to Counts make eight; appending instead of replacing would give at least 16.
    EXPECT_EQ(TTypeIdOfThing()->OwnFields().size(), 8u);
    const auto& derived = TypeIdOf<TReflectedBase>()->DerivedTypes();
    EXPECT_EQ(std::count(derived.begin(), derived.end(), TTypeIdOfThing()), 1);
    auto all = TTypeId::EnumTypes();
    EXPECT_EQ(std::count(all.begin(), all.end(), TTypeIdOfThing()), 1);
    EXPECT_EQ(before->Name, "Speed") << "a field looked up before stays usable";
}

}  // namespace
