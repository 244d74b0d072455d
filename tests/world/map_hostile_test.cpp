// Maps arrive in downloaded mods: a damaged or hostile file is refused cleanly (the map as it
// was, no entities left behind), or a bad entity record is skipped by its size. The check a
// host makes before hosting a map file refuses exactly what loading it would refuse.
#include "platform/filesystem.h"
#include "support/temp_dir.h"
#include "world/map.h"
#include "world_test_support.h"

#include <fstream>

namespace {

class MapHostileTest : public WorldTest {};

// Writes the fixed 17-byte start: 5 bytes of magic and three 4-byte numbers. A caller appends the
// rest in file order: the properties, the entity count, the layers, then the entity entries. So
// Header(1).Int(0) below means one layer and no entities.
TBytes Header(int32_t layers, int32_t properties = 0)
{
    TBytes b;
    b.Raw("DVMAP").Int(2).Int(layers).Int(properties);
    return b;
}

// A plain entity record of 88 bytes that ends in its child count. Children follow straight after
// that count, so a caller that asks for some appends each one's class name and record itself;
// asking for more than it appends makes a record that promises too much.
TBytes Record(int32_t children = 0)
{
    TBytes b;
    b.Str("").Str("").Str("").Str("").Float(0).Float(0).Float(0).Byte(0).Byte(0);
    for (int i = 0; i < 8; ++i) b.Int(8);
    b.Short(0).Float(1).Float(1).Float(0).Byte(255).Byte(255).Byte(255).Float(1).Byte(3).Int(children);
    return b;
}

// The size field counts the record alone, not the class name or the size itself. A TTestMarker
// entry with a plain record is 4 + 11 + 4 + 88 = 107 bytes, and a reader that drops the entity
// finds the next entry 88 bytes after the size field.
TBytes Entry(const std::string& className, const TBytes& record)
{
    TBytes b;
    b.Str(className).Int(static_cast<int32_t>(record.bytes.size())).Append(record);
    return b;
}

// An entry is 34 bytes of class name and header plus 21 for each tile: 55 bytes for 1 x 1, 118 for
// 2 x 2. It has no size field, so width and height alone decide where the next entry starts.
TBytes Layer(int32_t index, int32_t width, int32_t height)
{
    TBytes b;
    b.Str("TMapLayer").Int(index).Int(width).Int(height).Float(1).Float(1).Byte(0);
    for (int i = 0; i < width * height; ++i) b.Int(0).Float(1).Byte(1).Byte(1).Byte(1).Int(-1).Int(-1).Byte(0).Byte(0);
    return b;
}

// A record whose children nest depth levels deep.
TBytes NestedRecord(int depth)
{
    // Each level claims one child and appends it, and depth 0 ends the chain. NestedRecord(5)
    // therefore holds six records, the outer one and five below it, which are the six entities its
    // case expects.
    TBytes record = Record(depth > 0 ? 1 : 0);
    if (depth > 0) record.Str("TTestMarker").Append(NestedRecord(depth - 1));
    return record;
}

struct HostileCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int result;           // what Load gives
    std::size_t entities;  // entities left in the list
};

std::vector<HostileCase> Cases()
{
    auto file = [](TBytes b) { return b.bytes; };
    TBytes layerBadClass = Header(1).Int(0);
    layerBadClass.Str("TNoSuchLayer").Int(0).Int(1).Int(1);
    TBytes layerNotALayer = Header(1).Int(0);
    layerNotALayer.Str("TTestMarker").Int(0).Int(1).Int(1);
    // A child is written as class name and record with no size of its own, so a reader cannot step
    // over one it does not know. The whole top-level entry is dropped by its size instead, and the
    // marker after it still loads.
    TBytes childUnknown = Record(1);
    childUnknown.Str("TNoSuchChild").Append(Record());
    TBytes childNotPlaceable = Record(1);
    childNotPlaceable.Str("TMapLayer").Append(Record());
    TBytes childCountHuge = Record(0x7fffffff);
    // Claims two children and holds one. The first can be read before the second turns out to be
    // missing, so the expected count of 0 also covers taking back the parent and that first child.
    TBytes childTruncated = Record(2);
    childTruncated.Str("TTestMarker").Append(Record());
    TBytes hugeString = Header(0, 1);
    hugeString.Int(0x7ffffff0);

    // The place of the damage decides the result. A wrong header, layer or entity size gives 0. A
    // record that is wrong within its stated size gives 1, because that size still leads to the
    // next entry. Nesting follows the second rule: 40 levels lose the one entity, 5 levels load in
    // full.
    return {
        {"bad magic", file(TBytes().Raw("DVMAX").Int(2).Int(0).Int(0).Int(0)), 0, 0},
        {"shorter than the magic", file(TBytes().Raw("DVM")), 0, 0},
        {"empty", {}, 0, 0},
        {"negative layer count", file(Header(-1).Int(0)), 0, 0},
        {"layer count beyond the cap", file(Header(100000).Int(0)), 0, 0},
        {"layer count beyond the data", file(Header(200).Int(0)), 0, 0},
        {"property count beyond the data", file(Header(0, 0x7fffffff).Int(0)), 0, 0},
        {"string length beyond the data", file(hugeString), 0, 0},
        {"negative string length", file(Header(0, 1).Int(-5)), 0, 0},
        {"entity count beyond the data", file(Header(0).Int(1000000)), 0, 0},
        {"negative entity count", file(Header(0).Int(-1)), 0, 0},
        {"unknown layer class", file(layerBadClass), 0, 0},
        {"entity class as a layer", file(layerNotALayer), 0, 0},
        {"layer index outside the slots", file(Header(1).Int(0).Append(Layer(1, 1, 1))), 0, 0},
        {"negative layer index", file(Header(1).Int(0).Append(Layer(-1, 1, 1))), 0, 0},
        {"two layers in one slot", file(Header(2).Int(0).Append(Layer(0, 1, 1)).Append(Layer(0, 1, 1))), 0, 0},
        {"layer larger than the data", file(Header(1).Int(0).Append(TBytes().Str("TMapLayer").Int(0).Int(300).Int(300))), 0, 0},
        {"layer beyond the size cap", file(Header(1).Int(0).Append(TBytes().Str("TMapLayer").Int(0).Int(100000).Int(100000))), 0, 0},
        {"negative layer width", file(Header(1).Int(0).Append(TBytes().Str("TMapLayer").Int(0).Int(-3).Int(2))), 0, 0},
        {"record size beyond the data", file(Header(0).Int(1).Str("TTestMarker").Int(5000).Append(Record())), 0, 0},
        {"negative record size", file(Header(0).Int(1).Str("TTestMarker").Int(-1).Append(Record())), 0, 0},
        {"second entity refused after the first loaded",
         file(Header(0).Int(2).Append(Entry("TTestMarker", Record())).Str("TTestMarker").Int(9999)), 0, 0},
        {"unknown class with a size", file(Header(0).Int(2).Append(Entry("TNope", Record())).Append(Entry("TTestMarker", Record()))), 1, 1},
        {"record shorter than it reads", file(Header(0).Int(1).Str("TTestMarker").Int(20).Append(Record())), 1, 0},
        {"record cut inside", file(Header(0).Int(2).Str("TTestMarker").Int(20).Raw(std::string(20, '\0')).Append(Entry("TTestMarker", Record()))), 1, 1},
        {"child of unknown class", file(Header(0).Int(2).Append(Entry("TTestMarker", childUnknown)).Append(Entry("TTestMarker", Record()))), 1, 1},
        {"child class not placeable", file(Header(0).Int(1).Append(Entry("TTestMarker", childNotPlaceable))), 1, 0},
        {"child count beyond the data", file(Header(0).Int(1).Append(Entry("TTestMarker", childCountHuge))), 1, 0},
        {"second child missing", file(Header(0).Int(1).Append(Entry("TTestMarker", childTruncated))), 1, 0},
        {"children nested too deep", file(Header(0).Int(1).Append(Entry("TTestMarker", NestedRecord(40)))), 1, 0},
        {"children nested within the cap", file(Header(0).Int(1).Append(Entry("TTestMarker", NestedRecord(5)))), 1, 6},
    };
}

// What the host's check says of these bytes as a map file in the folder.
std::string CheckedAsFile(const TTempDir& folder, const std::vector<uint8_t>& bytes)
{
    const std::string path = (folder.Path() / "checked.map").string();
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before MapFileProblem opens it; a named stream would still be open then and could
    // hold bytes back.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return MapFileProblem(path);
}

// A good file of two entities after a property and a layer. The first entity's class name
// is one character shorter than the second's, so an entry read from anywhere but its start
// misreads the next.
struct TwoEntityFile {
    TBytes first = Entry("TTestCrate", TBytes().Int(7).Append(Record()));
    TBytes second = Entry("TTestMarker", Record());
    TBytes bytes = Header(1, 1).Str("Name").Str("string").Str("Good").Int(2).Append(Layer(0, 2, 2));
    // Members are initialised in the order they are declared, so this is the length before the
    // constructor body appends the entries, the offset of the first one. Moving it above bytes
    // would read a member not yet built.
    std::size_t entitiesStart = bytes.bytes.size();
    TwoEntityFile() { bytes.Append(first).Append(second); }
};

TEST_F(MapHostileTest, DamagedFilesAreRefusedCleanly)
{
    for (const HostileCase& c : Cases()) {
        TMap map;
        map.Name = "Before";
        map.AddLayer(std::make_shared<TMapLayer>());
        auto layer = map.Layers[0];
        int result = map.Load(*StreamOf(c.bytes));
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(EntityList.Count(), c.entities) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(map.Name, "Before") << c.what;
            ASSERT_EQ(map.Layers.size(), 1u) << c.what;
            EXPECT_EQ(map.Layers[0], layer) << c.what;
            EXPECT_EQ(layer->Width, 16) << c.what;
        }
        // The entity list outlives the map, so it is emptied here for the next case's count to
        // start from zero.
        DisposeAllEntities();
        map.Dispose();
    }
}

TEST_F(MapHostileTest, TheCheckBeforeHostingRefusesWhatLoadingRefuses)
{
    TTempDir folder;
    for (const HostileCase& c : Cases()) {
        const std::string problem = CheckedAsFile(folder, c.bytes);
        // Files with a skippable entity record must pass the check too, because loading them
        // succeeds.
        EXPECT_EQ(problem.empty(), c.result == 1) << c.what << ": " << problem;
        EXPECT_EQ(EntityList.Count(), 0u) << c.what;
    }
}

TEST_F(MapHostileTest, TheCheckBeforeHostingStepsOverEachEntityEntry)
{
    TTempDir folder;
    const TwoEntityFile good;
    {
        // Loading the uncut file first shows that it is good; without that, a refusal of the cut
        // ones would prove nothing.
        TMap map;
        ASSERT_EQ(map.Load(*StreamOf(good.bytes.bytes)), 1);
        ASSERT_EQ(EntityList.Count(), 2u);
        DisposeAllEntities();
        map.Dispose();
    }
    EXPECT_EQ(CheckedAsFile(folder, good.bytes.bytes), "");
    EXPECT_EQ(EntityList.Count(), 0u);

    // Each cut leaves an entry, or the entity count, claiming more than the file holds.
    const std::size_t first = good.entitiesStart, second = first + good.first.bytes.size();
    // The offsets add up an entry's fields: 4 bytes of name length, the name (10 characters for
    // TTestCrate, 11 for TTestMarker), 4 bytes of record size, then the record. So first + 4 + 5
    // ends halfway through the first name and first + 4 + 10 + 2 halfway through its size.
    const struct {
        const char* where;
        std::size_t length;
    } cuts[] = {
        {"inside the first class name", first + 4 + 5},
        {"inside the first record's size", first + 4 + 10 + 2},
        {"inside the first record", first + 4 + 10 + 4 + 8},
        {"between the entries", second},
        {"inside the second class name", second + 4 + 5},
        {"inside the second record", second + 4 + 11 + 4 + 8},
        {"a byte before the end", good.bytes.bytes.size() - 1},
    };
    for (const auto& cut : cuts) {
        const auto& whole = good.bytes.bytes;
        const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut.length));
        EXPECT_NE(CheckedAsFile(folder, bytes), "") << cut.where;
    }

    // The last entity's record claims one byte more than the file holds.
    TBytes pastTheEnd = Header(0).Int(2).Append(good.first);
    const TBytes last = Record();
    // This is 88 + 1 = 89. The expected message contains the number, so it also shows that the
    // check read the second entry's size field and not some bytes of the crate's entry.
    const int32_t claimed = static_cast<int32_t>(last.bytes.size()) + 1;
    pastTheEnd.Str("TTestMarker").Int(claimed).Append(last);
    EXPECT_EQ(CheckedAsFile(folder, pastTheEnd.bytes), "it is damaged (bad entity record size " + std::to_string(claimed) + ")");
}

TEST_F(MapHostileTest, EveryTruncationOfAGoodFileIsRefused)
{
    TBytes good = Header(1, 1);
    good.Str("Name").Str("string").Str("Good").Int(2).Append(Layer(0, 2, 2));
    TBytes parent = Record(1);
    parent.Str("TTestMarker").Append(Record());
    good.Append(Entry("TTestMarker", parent)).Append(Entry("TTestMarker", Record()));
    {
        TMap map;
        ASSERT_EQ(map.Load(*StreamOf(good.bytes)), 1);
        ASSERT_EQ(EntityList.Count(), 3u);
        DisposeAllEntities();
        map.Dispose();
    }
    // Runs over each length from 0 to one byte short of the whole. In the last cuts the first
    // entry, a parent and its child, is still complete in the file, and both must be gone when
    // Load returns 0.
    for (std::size_t length = 0; length < good.bytes.size(); ++length) {
        std::vector<uint8_t> cut(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(length));
        TMap map;
        map.Name = "Before";
        ASSERT_EQ(map.Load(*StreamOf(cut)), 0) << "cut at " << length;
        EXPECT_EQ(map.Name, "Before");
        EXPECT_TRUE(map.Layers.empty());
        EXPECT_EQ(EntityList.Count(), 0u) << "cut at " << length;
        DisposeAllEntities();
    }
}

// What a person is told of a damaged map says what is wrong with it: a layer the file ends
// inside is not blamed for its size.
TEST_F(MapHostileTest, TheProblemOfADamagedFileSaysWhatIsWrong)
{
    TMap written;
    written.AddLayer(std::make_shared<TMapLayer>());
    written.AddLayer(std::make_shared<TMapLayer>());
    written.Layers[1]->Resize(32, 24);
    auto stream = StreamOf({});
    ASSERT_EQ(written.Save(*stream), 1);
    written.Dispose();
    const std::vector<uint8_t> good = BytesOf(*stream);
    // The second layer is the file's last entry: its header's parallax and tiled flag (9 bytes),
    // then its 32 x 24 tiles of 21 bytes.
    const std::size_t tilesStart = good.size() - 32 * 24 * 21;
    const auto cut = [&](std::size_t length) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)); };
    // The need is 9 + 32 * 24 * 21 = 16137 bytes. Cutting 100 from the end leaves 16037; cutting
    // at the parallax leaves 0, with the layer's size already known. At tilesStart - 11 only two
    // of the height's four bytes remain, so there is no size to report and the message is the
    // general one.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string problem;
    } cases[] = {
        {"the whole file", good, ""},
        {"cut inside the second layer's tiles", cut(good.size() - 100),
         "it is damaged (the file ends before layer 1 does: its 32 x 24 tiles need 16137 bytes, 16037 are left)"},
        {"cut before its parallax", cut(tilesStart - 9),
         "it is damaged (the file ends before layer 1 does: its 32 x 24 tiles need 16137 bytes, 0 are left)"},
        {"cut inside its height", cut(tilesStart - 11), "it is damaged (it ends too soon)"},
        {"a layer beyond the size cap", Header(1).Int(0).Append(TBytes().Str("TMapLayer").Int(0).Int(100000).Int(24)).bytes,
         "it is damaged (bad layer size 100000 x 24)"},
        {"a layer of negative width", Header(1).Int(0).Append(TBytes().Str("TMapLayer").Int(0).Int(-3).Int(2)).bytes,
         "it is damaged (bad layer size -3 x 2)"},
    };
    TTempDir temp;
    for (const auto& c : cases) {
        const std::string path = (temp.Path() / "damaged.map").string();
        ASSERT_TRUE(WriteFileAtomically(path, c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(MapFileProblem(path), c.problem) << c.what;
    }
}

}  // namespace
