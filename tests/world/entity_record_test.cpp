/*
 * Checks the binary record that an entity's Save writes and its Load reads back, and the field
 * metadata declared for the editor. Most tests fill a source entity, pass it through a memory
 * stream and compare the loaded one. Others look at the raw bytes, which pin down string encoding,
 * field order and the place of child records. Some loaded values differ from the stored ones on
 * purpose, since Load fills empty boxes and narrow fields drop high bits.
 */
#include "engine/graphics/image.h"
#include "world_test_support.h"

namespace {

class EntityRecordTest : public WorldTest {};

// The image is attached before Load because the box defaults are worked out while loading and may
// take the image's size. Comparing position with size afterwards shows that Load consumes exactly
// what Save wrote.
std::shared_ptr<TEntity> LoadCopy(const TEntity& source, const std::shared_ptr<TImage>& image = nullptr)
{
    auto stream = StreamOf({});
    source.Save(*stream);
    stream->Seek(0);
    auto loaded = NewEntity<TTestMarker>();
    loaded->Image = image;
    loaded->Load(*stream);
    EXPECT_EQ(stream->Pos(), stream->Size());
    return loaded;
}

TEST_F(EntityRecordTest, BoxDefaults)
{
    struct Case {
        const char* what;
        int editor;
        int collisionW, collisionH, boundingW, boundingH;
        int imageSize;  // 0: no image
        int expectCollisionW, expectCollisionH, expectBoundingW, expectBoundingH;
    };
    // In the game one zero side makes a box count as empty, so a 5x0 collision box becomes the
    // whole 10x12 bounding box. The editor fills a bounding box only when both sides are zero and
    // leaves 0x9 alone. The fallback for a bounding box is the image's size, or 16x16 without one.
    // That fallback does not reach the collision box, which stays 0x0 when both boxes were stored
    // empty.
    const Case cases[] = {
        {"empty collision box takes the bounding box", 0, 0, 0, 32, 48, 0, 32, 48, 32, 48},
        {"the editor keeps the empty collision box", 1, 0, 0, 32, 48, 0, 0, 0, 32, 48},
        {"both empty without image", 0, 0, 0, 0, 0, 0, 0, 0, 16, 16},
        {"both empty with an image", 0, 0, 0, 0, 0, 24, 0, 0, 24, 24},
        {"half-empty collision box", 0, 5, 0, 10, 12, 0, 10, 12, 10, 12},
        {"half-empty bounding box in the game", 0, 4, 4, 0, 9, 0, 4, 4, 16, 16},
        {"half-empty bounding box in the editor", 1, 4, 4, 0, 9, 0, 4, 4, 0, 9},
        {"the editor fills an empty bounding box", 1, 0, 0, 0, 0, 20, 0, 0, 20, 20},
        {"set boxes stay", 0, 3, 4, 5, 6, 20, 3, 4, 5, 6},
    };
    for (const Case& c : cases) {
        WorldServices().MapEditorRunning = c.editor;
        TTestMarker source;
        source.CollisionBoxWidth = c.collisionW;
        source.CollisionBoxHeight = c.collisionH;
        source.BoundingBoxWidth = c.boundingW;
        source.BoundingBoxHeight = c.boundingH;
        std::shared_ptr<TImage> image;
        if (c.imageSize) {
            image = std::make_shared<TImage>();
            image->Width = image->Height = c.imageSize;
        }
        auto loaded = LoadCopy(source, image);
        EXPECT_EQ(loaded->CollisionBoxWidth, c.expectCollisionW) << c.what;
        EXPECT_EQ(loaded->CollisionBoxHeight, c.expectCollisionH) << c.what;
        EXPECT_EQ(loaded->BoundingBoxWidth, c.expectBoundingW) << c.what;
        EXPECT_EQ(loaded->BoundingBoxHeight, c.expectBoundingH) << c.what;
    }
}

TEST_F(EntityRecordTest, SolidEntityIsAWall)
{
    TTestMarker source;
    // Only the solid flag is set here; Collision and PathBlocker are left to their defaults on the
    // source.
    source.IsSolid = 1;
    auto loaded = LoadCopy(source);
    EXPECT_EQ(loaded->Collision, 0);
    EXPECT_EQ(loaded->PathBlocker, 1);
}

TEST_F(EntityRecordTest, StoredWidthsAreKeptAsTheRecordHasThem)
{
    TTestMarker source;
    source.Name = "Gate";
    source.Event = "script::OnGate";
    source.X = 12.5f;
    // Frame is stored in 16 unsigned bits, so -1 comes back as 65535. LayerIndex and Red keep one
    // byte: 300 - 256 = 44 and 263 - 256 = 7.
    source.Frame = -1;
    source.LayerIndex = 300;
    source.Red = 256 + 7;
    source.BlendMode = 4;
    source.Angle = 90;
    auto loaded = LoadCopy(source);
    EXPECT_EQ(loaded->Name, "Gate");
    EXPECT_EQ(loaded->Event, "script::OnGate");
    EXPECT_EQ(loaded->X, 12.5f);
    EXPECT_EQ(loaded->Frame, 65535);
    EXPECT_EQ(loaded->LayerIndex, 44);
    EXPECT_EQ(loaded->Red, 7);
    EXPECT_EQ(loaded->BlendMode, 4);
    EXPECT_EQ(loaded->Angle, 90);
}

TEST_F(EntityRecordTest, NamesAreOneBytePerCharacter)
{
    TTestMarker source;
    source.Name = "Caf\xC3\xA9";  // UTF-8 of e acute
    auto stream = StreamOf({});
    source.Save(*stream);
    auto bytes = BytesOf(*stream);
    // The length comes first as four little-endian bytes and counts characters: the two UTF-8
    // bytes C3 A9 shrink to the single byte E9, giving 4 and not 5. Load turns it back into UTF-8.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), (std::vector<uint8_t>{4, 0, 0, 0, 'C', 'a', 'f', 0xE9}));
    stream->Seek(0);
    TTestMarker loaded;
    loaded.Load(*stream);
    EXPECT_EQ(loaded.Name, source.Name);
}

TEST_F(EntityRecordTest, ParentWritesItsChildrenAfterItsOwnFields)
{
    auto parent = NewEntity<TTestMarker>();
    auto first = NewEntity<TTestCrate>();
    first->Contents = 11;
    first->Parent = parent;
    // If this one were counted, both the child count and the total size below would be wrong.
    NewEntity<TTestMarker>();  // not a child
    auto second = NewEntity<TTestMarker>();
    second->Parent = parent;

    auto stream = StreamOf({});
    parent->Save(*stream);
    auto bytes = BytesOf(*stream);
    TBytes expected;
    expected.Int(2).Str("TTestCrate").Int(11);
    // A childless marker with empty strings takes 88 bytes, the last four being its child count,
    // so the count starts at byte 84. Each child follows as its class name, the fields of its own
    // class and then the common entity record.
    std::vector<uint8_t> tail(bytes.begin() + 84, bytes.begin() + 84 + static_cast<long>(expected.bytes.size()));
    EXPECT_EQ(tail, expected.bytes);
    // The crate adds a name length (4), a 10-letter name, Contents (4) and 88 common bytes, 106 in
    // all. The marker adds 4 + 11 + 88 = 103, which makes 297 with the parent.
    EXPECT_EQ(bytes.size(), 88u + (4 + 10 + 4 + 88) + (4 + 11 + 88));

    // The originals must leave the list first, or the count of three and the indices below would
    // include them.
    DisposeAllEntities();
    stream->Seek(0);
    auto loaded = NewEntity<TTestMarker>();
    loaded->Load(*stream);
    auto entities = EntityList.ToVector();
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(entities[0], loaded);
    EXPECT_EQ(std::dynamic_pointer_cast<TTestCrate>(entities[1])->Contents, 11);
    EXPECT_EQ(entities[1]->Parent.lock(), loaded);
    EXPECT_EQ(entities[2]->Parent.lock(), loaded);
}

TEST_F(EntityRecordTest, EditorFieldsAreDeclared)
{
    const TTypeId* type = TypeIdOf<TEntity>();
    ASSERT_NE(type, nullptr);
    struct Case {
        const char* field;
        const char* name;
        const char* mode;
    };
    // The plus signs are compared as they are stored; looking up metadata does not turn them into
    // spaces.
    for (Case c : {Case{"DynamicGroup", "Dynamic+Group", "string"}, Case{"IsSolid", "Solid", "combo"},
                   Case{"LayerIndex", "Layer+Index", "int"}, Case{"Image", "Image", "image"},
                   Case{"CollisionBoxWidth", "Collision+Box+Width", "float"}, Case{"DepthBias", "DepthBias", "float"}}) {
        const TField* field = type->FindField(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(field->Meta("name"), c.name);
        EXPECT_EQ(field->Meta("mode"), c.mode);
    }
    EXPECT_EQ(type->FindField("Image")->Meta("filter"), "Image+Files:ini;All Files:*");
    // The field exists but has no display name, and a missing key reads as an empty string.
    EXPECT_EQ(type->FindField("Collision")->Meta("name"), "");
    RegisterWorldClasses();  // twice is harmless
    EXPECT_EQ(TypeIdOf<TEntity>()->FindField("Visible")->Meta("items"), "False,True");
}

}  // namespace
