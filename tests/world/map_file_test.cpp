/*
 * Pins down the binary map format by writing files byte by byte, loading them, and comparing what
 * a map saves with the expected bytes. A file is a head with magic, version and layer count, then
 * the properties, the entity count, the layers and the entities. MapFile writes everything up to
 * the entity count, and the tests append OneByOneLayer and BaseRecord data in that order. Entities
 * live in the global EntityList and not in the map, so tests dispose of them between saving and
 * loading to see just what the file brought back.
 */
#include "engine/graphics/image.h"
#include "support/temp_dir.h"
#include "world/map.h"
#include "world/map_format.h"
#include "world_test_support.h"

namespace {

class MapFileTest : public WorldTest {};

// The 23 property entries of a map with default values and a 1 x 1 size.
TBytes DefaultProperties()
{
    TBytes b;
    // The reader takes exactly this many entries, so the number must change with the list below.
    // An entry is a name, a type word and a value whose encoding follows from the type.
    b.Int(23);
    b.Str("Name").Str("string").Str("");
    b.Str("Author").Str("string").Str("Anonymous");
    b.Str("Tileset").Str("image").Str("");
    b.Str("BGMPath").Str("file").Str("");
    b.Str("ScriptPath").Str("file").Str("");
    b.Str("NextMapPath").Str("file").Str("");
    b.Str("EndingSlogan").Str("string").Str("The Zombies Were Not Happy :(");
    b.Str("BackgroundPath").Str("file").Str("");
    b.Str("BackgroundParallaxX").Str("float").Float(1);
    b.Str("BackgroundParallaxY").Str("float").Float(1);
    b.Str("BackgroundSpeedX").Str("float").Float(0);
    b.Str("BackgroundSpeedY").Str("float").Float(0);
    b.Str("Comments").Str("string").Str("");
    // Width and Height match the single tile that OneByOneLayer writes, as the byte-exact
    // comparison needs.
    b.Str("Width").Str("int").Int(1);
    b.Str("Height").Str("int").Int(1);
    b.Str("NightTime").Str("combo").Int(0);
    b.Str("GameModeName").Str("file").Str("Wave");
    b.Str("SpawnZombies").Str("combo").Int(1);
    b.Str("SpawnFodderZombies").Str("combo").Int(1);
    b.Str("SpawnGroundZombies").Str("combo").Int(1);
    b.Str("StartScore").Str("int").Int(2000);
    b.Str("IntroDelay").Str("int").Int(-1);
    b.Str("SpawnTime").Str("int").Int(45000);
    return b;
}

TBytes OneByOneLayer(int32_t index = 0)
{
    TBytes b;
    b.Str("TMapLayer").Int(index).Int(1).Int(1).Float(1).Float(1).Byte(0);
    // The one tile: frame, alpha, red, green, blue, collision frame, collision mode, the
    // horizontal flip and a last byte. SmallMapRoundTripsByteExact sets the same values on a real
    // tile.
    b.Int(5).Float(0.5f).Byte(10).Byte(20).Byte(30).Int(2).Int(0).Byte(1).Byte(0);
    return b;
}

// The base record of an entity with empty strings, 8 x 8 and 16 x 16 boxes and no children.
TBytes BaseRecord(int32_t children = 0)
{
    TBytes b;
    b.Str("").Str("").Str("").Str("").Float(0).Float(0).Float(0).Byte(0).Byte(0);
    b.Int(0).Int(0).Int(8).Int(8).Int(0).Int(0).Int(16).Int(16);
    // The child count closes the record, and the children themselves would follow it.
    b.Short(0).Float(1).Float(1).Float(0).Byte(255).Byte(255).Byte(255).Float(1).Byte(3).Int(children);
    return b;
}

TBytes MapFile(int32_t layers, int32_t entities)
{
    TBytes b;
    // Both counts are written ahead of the data they describe, so the caller must append that many
    // layers and then that many entities.
    b.Raw("DVMAP").Int(2).Int(layers).Append(DefaultProperties()).Int(entities);
    return b;
}

std::vector<uint8_t> SmallMapBytes()
{
    // Built first because its length is written before it. That length covers the record alone,
    // without the class name or the size field.
    TBytes record = BaseRecord();
    return MapFile(1, 1)
        .Append(OneByOneLayer())
        .Str("TTestMarker")
        .Int(static_cast<int32_t>(record.bytes.size()))
        .Append(record)
        .bytes;
}

std::vector<uint8_t> Saved(TMap& map)
{
    auto stream = StreamOf({});
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(map.Save(*stream), 1);
    return BytesOf(*stream);
}

int LoadBytes(TMap& map, const std::vector<uint8_t>& bytes) { return map.Load(*StreamOf(bytes)); }

TEST_F(MapFileTest, SmallMapRoundTripsByteExact)
{
    TMap map;
    auto layer = std::make_shared<TMapLayer>();
    map.AddLayer(layer);
    layer->Resize(1, 1);
    TMapTile& tile = *layer->TileData.At(0, 0);
    tile.Frame = 5;
    tile.Alpha = 0.5f;
    tile.Red = 10;
    tile.Green = 20;
    tile.Blue = 30;
    tile.CollisionFrame = 2;
    tile.CollisionMode = 0;
    tile.FlipHorizontal = 1;
    map.OnGet_Size();
    auto marker = NewEntity<TTestMarker>();
    marker->CollisionBoxWidth = marker->CollisionBoxHeight = 8;
    marker->BoundingBoxWidth = marker->BoundingBoxHeight = 16;

    std::vector<uint8_t> expected = SmallMapBytes();
    // A string is a four-byte length and its text, so four empty ones take 16 bytes. With 12 for
    // floats, 2 for bytes, 32 for the boxes, 2 for the short, 12 for floats, 3 for the colour, 4 +
    // 1 and the child count's 4, that makes 88.
    ASSERT_EQ(BaseRecord().bytes.size(), 88u);
    ASSERT_EQ(Saved(map), expected);

    // The first marker must go, or the count below would be 2.
    DisposeAllEntities();
    TMap loaded;
    ASSERT_EQ(LoadBytes(loaded, expected), 1);
    ASSERT_EQ(EntityList.Count(), 1u);
    EXPECT_EQ(Saved(loaded), expected);
    map.Dispose();
    loaded.Dispose();
}

TEST_F(MapFileTest, OneDefaultLayerEntryIs4738Bytes)
{
    TMap map;
    map.AddLayer(std::make_shared<TMapLayer>());
    TMap empty;
    // The entry's head is 34 bytes: 13 for the name, 12 for three integers, 8 for two floats and 1
    // byte. A tile takes 21, and 34 + 224 * 21 = 4738, so a new layer has 224 tiles.
    EXPECT_EQ(Saved(map).size() - Saved(empty).size(), 4738u);
    map.Dispose();
}

TEST_F(MapFileTest, MagicIsMatchedWithoutCase)
{
    auto bytes = SmallMapBytes();
    std::memcpy(bytes.data(), "dvMap", 5);
    TMap map;
    EXPECT_EQ(LoadBytes(map, bytes), 1);
    EXPECT_EQ(GetMapLayerCount(map), 1);
    map.Dispose();
}

TEST_F(MapFileTest, StoredCollisionMode255ReadsAsNone)
{
    // 255 is -1 squeezed into a byte, so it reads as none. Its neighbour 254 stays as it is, and
    // so does a -1 stored in full.
    for (auto [stored, read] : {std::pair{255, -1}, std::pair{254, 254}, std::pair{-1, -1}, std::pair{0, 0}}) {
        TBytes layer;
        layer.Str("TMapLayer").Int(0).Int(1).Int(1).Float(1).Float(1).Byte(0);
        layer.Int(0).Float(1).Byte(1).Byte(1).Byte(1).Int(3).Int(stored).Byte(0).Byte(0);
        TMap map;
        ASSERT_EQ(LoadBytes(map, MapFile(1, 0).Append(layer).bytes), 1);
        EXPECT_EQ(map.Layers[0]->TileData.At(0, 0)->CollisionMode, read) << stored;
        map.Dispose();
    }
}

TEST_F(MapFileTest, EntryOfUnknownOrForeignClassIsSkippedBySize)
{
    // A name without a class, the entity base class itself, and two classes that are no entities.
    for (const char* skipped : {"TNoSuchThing", "TEntity", "TMapLayer", "TMap"}) {
        TBytes file = MapFile(0, 2);
        // Seven is the length of the filler. The loader has to jump exactly that far to find the
        // marker's class name.
        file.Str(skipped).Int(7).Raw("garbage");
        TBytes record = BaseRecord();
        file.Str("TTestMarker").Int(static_cast<int32_t>(record.bytes.size())).Append(record);
        TMap map;
        ASSERT_EQ(LoadBytes(map, file.bytes), 1) << skipped;
        ASSERT_EQ(EntityList.Count(), 1u) << skipped;
        EXPECT_EQ(EntityList.First()->CollisionBoxWidth, 8);
        DisposeAllEntities();
    }
}

TEST_F(MapFileTest, RecordReadingLessThanItsSizeDoesNotMoveTheNextEntry)
{
    TBytes first = BaseRecord();
    // Four bytes the marker does not read. The stored size is 92 while the reader takes 88, so the
    // loader must go on from the size and not from where reading stopped.
    first.Raw("xtra");
    TBytes second = BaseRecord();
    TBytes file = MapFile(0, 2);
    file.Str("TTestMarker").Int(static_cast<int32_t>(first.bytes.size())).Append(first);
    // A crate writes its own integer ahead of the base record, hence the 4 added to the size.
    file.Str("TTestCrate").Int(static_cast<int32_t>(second.bytes.size() + 4)).Int(42).Append(second);
    TMap map;
    ASSERT_EQ(LoadBytes(map, file.bytes), 1);
    auto entities = EntityList.ToVector();
    ASSERT_EQ(entities.size(), 2u);
    auto crate = std::dynamic_pointer_cast<TTestCrate>(entities[1]);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->Contents, 42);
    EXPECT_EQ(crate->BoundingBoxWidth, 16);
}

TEST_F(MapFileTest, TilesetEntryKeepsTheCurrentImageForEmptyOrSamePath)
{
    // The second path differs from the current URL in case alone. Comparing pointers below shows
    // that the image was kept and not loaded again.
    for (const char* stored : {"", "PAK::bin\\CONFIG\\Tilesets\\Yard.ini"}) {
        TMap map;
        map.Tileset = std::make_shared<TImage>();
        map.Tileset->URL = "pak::Bin\\Config\\Tilesets\\yard.ini";
        auto current = map.Tileset;
        TBytes file;
        // The property table may be short: this file has no layers, one property and, in the last
        // zero, no entities.
        file.Raw("DVMAP").Int(2).Int(0).Int(1).Str("Tileset").Str("image").Str(stored).Int(0);
        ASSERT_EQ(LoadBytes(map, file.bytes), 1);
        EXPECT_EQ(map.Tileset, current) << stored;
    }
}

TEST_F(MapFileTest, LegacyGameModeNumberChoosesTheGameModeScript)
{
    struct Case {
        int mode;
        std::string name;
    };
    for (const Case& c : {Case{0, "pak::Bin\\config\\game modes\\Wave.mc"},
                          Case{1, "pak::Bin\\config\\game modes\\Objective.mc"}, Case{7, "Custom.mc"}}) {
        TBytes file;
        file.Raw("DVMAP").Int(1).Int(0).Int(2);
        file.Str("GameMode").Str("int").Int(c.mode);
        // Comes after the number in the file, yet for modes 0 and 1 the number still wins. Mode 7
        // names no script, so the stored name stays.
        file.Str("GameModeName").Str("file").Str("Custom.mc").Int(0);
        TMap map;
        ASSERT_EQ(LoadBytes(map, file.bytes), 1);
        EXPECT_EQ(map.GameModeName, c.name);
        EXPECT_EQ(map.MapVersion, 1);
    }
}

TEST_F(MapFileTest, UnknownPropertiesAreReadAndIgnored)
{
    TBytes file;
    file.Raw("DVMAP").Int(2).Int(0).Int(3);
    // The field is unknown but its type is not, so the value must still be read to reach the next
    // entry.
    file.Str("FutureThing").Str("string").Str("abc");
    // An unknown type word has no value after it here. If the reader consumed anything for it,
    // StartScore would be read from the wrong place.
    file.Str("Oddity").Str("colour");
    file.Str("StartScore").Str("int").Int(77).Int(0);
    TMap map;
    ASSERT_EQ(LoadBytes(map, file.bytes), 1);
    EXPECT_EQ(map.StartScore, 77);
}

TEST_F(MapFileTest, PathsOutsideTheGameFoldersAreRefused)
{
    struct Case {
        std::string field, mode, path;
        bool kept;
    };
    const Case cases[] = {
        {"ScriptPath", "file", "pak::Bin\\Scripts\\yard.mc", true},
        {"ScriptPath", "file", "Bin/Scripts/yard.mc", true},
        {"ScriptPath", "file", "/etc/passwd", false},
        {"BGMPath", "file", "..\\..\\secret.ogg", false},
        {"NextMapPath", "file", "pak::Bin\\..\\..\\x.map", false},
        {"BackgroundPath", "file", "http://example.com/x.ini", false},
        {"GameModeName", "file", "C:\\modes\\x.mc", false},
        {"ScriptPath", "string", "/etc/shadow", false},  // the field is a path whatever the file says
        {"Comments", "string", "/etc/shadow is just text here", true},
    };
    for (const Case& c : cases) {
        TBytes file;
        file.Raw("DVMAP").Int(2).Int(0).Int(1).Str(c.field).Str(c.mode).Str(c.path).Int(0);
        TMap map;
        // A refused path does not fail the load; just that field goes without it.
        ASSERT_EQ(LoadBytes(map, file.bytes), 1);
        // Fetched by name through the type's field table, so one loop can check different members.
        std::string value = TypeIdOf(map)->FindField(c.field)->GetString(map);
        EXPECT_EQ(value == c.path, c.kept) << c.field << " " << c.path;
    }
    TBytes file;
    file.Raw("DVMAP").Int(2).Int(0).Int(1).Str("Tileset").Str("image").Str("/tmp/evil.ini").Int(0);
    TMap map;
    ASSERT_EQ(LoadBytes(map, file.bytes), 1);
    // The tileset is an image and not a string, so its refusal shows as a null pointer.
    EXPECT_EQ(map.Tileset, nullptr);
}

TEST_F(MapFileTest, MapWithAnEmptiedSlotLoadsBackTheSame)
{
    TMap map;
    auto a = std::make_shared<TMapLayer>(), b = std::make_shared<TMapLayer>(), c = std::make_shared<TMapLayer>();
    for (auto& layer : {a, b, c}) map.AddLayer(layer);
    // Marks the third layer, so that a layer loaded into the wrong slot would be noticed.
    c->TileData.At(3, 4)->Frame = 9;
    // Removing leaves an empty slot and does not move later layers down, so the third keeps index
    // 2 and the file has to record the gap.
    map.RemoveLayer(b);
    auto bytes = Saved(map);

    TMap loaded;
    ASSERT_EQ(LoadBytes(loaded, bytes), 1);
    ASSERT_EQ(loaded.Layers.size(), 3u);
    EXPECT_EQ(loaded.Layers[1], nullptr);
    ASSERT_NE(loaded.Layers[2], nullptr);
    EXPECT_EQ(loaded.Layers[2]->LayerIndex, 2);
    EXPECT_EQ(loaded.Layers[2]->TileData.At(3, 4)->Frame, 9);
    EXPECT_EQ(Saved(loaded), bytes);
    map.Dispose();
    loaded.Dispose();
    // No longer part of the map, so disposing of the map does not reach it.
    b->Dispose();
}

TEST_F(MapFileTest, EntitiesComeBackWithTheirChildren)
{
    auto parent = NewEntity<TTestCrate>();
    parent->Name = "Parent";
    parent->Contents = 3;
    for (const char* name : {"First", "Second"}) {
        auto child = NewEntity<TTestMarker>();
        child->Name = name;
        child->Parent = parent;
    }
    auto loner = NewEntity<TTestMarker>();
    loner->Name = "Loner";
    // Boxes that loading leaves as they are, so the second save matches the first.
    for (const auto& e : EntityList.ToVector()) e->CollisionBoxWidth = e->CollisionBoxHeight = e->BoundingBoxWidth = e->BoundingBoxHeight = 8;
    TMap map;
    // The map has no layers, but Save writes the entities of the global list whichever map it is
    // called on.
    auto bytes = Saved(map);
    DisposeAllEntities();

    ASSERT_EQ(LoadBytes(map, bytes), 1);
    auto entities = EntityList.ToVector();
    // Four and not six: children are stored within their parent's record and are not written again
    // as entries of their own.
    ASSERT_EQ(entities.size(), 4u);
    EXPECT_EQ(entities[0]->Name, "Parent");
    EXPECT_EQ(std::dynamic_pointer_cast<TTestCrate>(entities[0])->Contents, 3);
    EXPECT_EQ(entities[1]->Name, "First");
    EXPECT_EQ(entities[2]->Name, "Second");
    EXPECT_EQ(entities[3]->Name, "Loner");
    EXPECT_EQ(entities[1]->Parent.lock(), entities[0]);
    EXPECT_EQ(entities[2]->Parent.lock(), entities[0]);
    EXPECT_TRUE(entities[3]->Parent.expired());
    EXPECT_EQ(Saved(map), bytes);
}

TEST_F(MapFileTest, FilesOnDisk)
{
    TTempDir temp;
    std::string folder = temp.Path().string();
    TMap map;
    map.Name = "Disk";
    map.AddLayer(std::make_shared<TMapLayer>());
    std::string path = folder + "/a.map";
    ASSERT_EQ(SaveMap(map, path), 1);
    TMap loaded;
    ASSERT_EQ(LoadMap(loaded, path), 1);
    EXPECT_EQ(loaded.Name, "Disk");
    EXPECT_EQ(LoadMap(loaded, folder + "/missing.map"), 0);
    // A missing file is reported before the map is touched, so the earlier contents survive the
    // failed load.
    EXPECT_EQ(loaded.Name, "Disk");
    // Saving does not create missing folders; it returns 0.
    EXPECT_EQ(SaveMap(map, folder + "/no/such/folder/a.map"), 0);
    map.Dispose();
    loaded.Dispose();
}

}  // namespace

namespace {

TEST_F(MapFileTest, ResourcePathsInRecordsStayInsideTheGameFolders)
{
    struct Case {
        std::string stored, read;
    };
    // Refused paths read as an empty string and not as an error. The pak:: prefix is accepted, but
    // not with a step to the parent folder after it, and file:: is not accepted at all.
    for (const Case& c : {Case{"pak::Bin\\Graphics\\a.ini", "pak::Bin\\Graphics\\a.ini"}, Case{"", ""},
                          Case{"Bin/Graphics/b.ini", "Bin/Graphics/b.ini"}, Case{"/etc/passwd", ""},
                          Case{"~/secret.ini", ""}, Case{"pak::..\\x.ini", ""}, Case{"file::x.ini", ""}}) {
        auto stream = StreamOf(TBytes().Str(c.stored).bytes);
        EXPECT_EQ(ReadMapPath(*stream), c.read) << c.stored;
    }
}

}  // namespace

namespace {

TEST_F(MapFileTest, LoadingPumpsEventsAfterEachLayerAndEntity)
{
    TMap source;
    source.AddLayer(std::make_shared<TMapLayer>());
    source.AddLayer(std::make_shared<TMapLayer>());
    NewEntity<TTestMarker>();
    auto bytes = Saved(source);
    DisposeAllEntities();
    int pumps = 0;
    // Set after the source was saved, so that the count covers the load alone.
    WorldServices().PumpDuringLoad = [&] { ++pumps; };
    TMap map;
    ASSERT_EQ(LoadBytes(map, bytes), 1);
    // Two layers and one entity, then the three steps of the area check that ends the load.
    EXPECT_EQ(pumps, 3 + 3);
    source.Dispose();
    map.Dispose();
}

}  // namespace
