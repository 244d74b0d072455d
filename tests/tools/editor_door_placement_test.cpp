// A door a map author places from an object script of their own: its collision box is what
// its closed leaf draws, as on the shipped maps, while its bounding box (what the editor selects
// and resizes) stays the whole picture; a script that gives a collision box keeps its own. The
// map keeps both boxes through a save, in the game and in the editor, and a map saved with
// another box keeps that one.
#include "app/program_classes.h"
#include "editor_palette_fixture.h"
#include "game/objects/door.h"
#include "world/map_functions.h"

#include <algorithm>
#include <sstream>

namespace {

using TBounds = TPixmap::TBounds;

std::string BoxesText(const TBounds& collision, const TBounds& bounding)
{
    std::ostringstream text;
    text << "collision (" << collision.X << ", " << collision.Y << ", " << collision.Width << " x " << collision.Height
         << "), bounding (" << bounding.X << ", " << bounding.Y << ", " << bounding.Width << " x " << bounding.Height
         << ")";
    return text.str();
}

std::string BoxesOf(const TEntity& e)
{
    return BoxesText({e.CollisionBoxX, e.CollisionBoxY, e.CollisionBoxWidth, e.CollisionBoxHeight},
                     {e.BoundingBoxX, e.BoundingBoxY, e.BoundingBoxWidth, e.BoundingBoxHeight});
}

// The doors of the world, west to east.
std::vector<std::shared_ptr<TDoor>> Doors()
{
    std::vector<std::shared_ptr<TDoor>> doors;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& e) {
        if (auto door = std::dynamic_pointer_cast<TDoor>(e)) doors.push_back(door);
    });
    std::sort(doors.begin(), doors.end(), [](const auto& a, const auto& b) { return a->X < b->X; });
    return doors;
}

// The boxes of the doors of a map file, read as the game (0) or the editor (1) reads it.
std::vector<std::string> LoadedDoorBoxes(const std::string& file, int editor)
{
    for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    WorldServices().MapEditorRunning = editor;
    auto map = CreateMap();
    std::vector<std::string> boxes;
    if (map->Load(file) != 1) {
        ADD_FAILURE() << "cannot load " << file << (editor ? " in the editor" : " in the game");
        return boxes;
    }
    for (const auto& door : Doors()) boxes.push_back(BoxesOf(*door));
    map->Dispose();
    return boxes;
}

class EditorDoorPlacementTest : public EditorPaletteFixture {
protected:
    void SetUp() override
    {
        EditorPaletteFixture::SetUp();
        RegisterProgramClasses();
        // The shipped door picture, where unpacking the game's data puts it.
        const std::filesystem::path doors = "Bin/Graphics/Objects/Doors";
        std::filesystem::create_directories(doors);
        for (const char* file : {"door_1.ini", "door_1.png"})
            std::filesystem::copy_file(std::filesystem::path(DROVASK_CONTENT_DIR) / doors / file, doors / file);
        WritePaletteFile("Bin/Objects/Door.mc", "var NativeObject = \"TDoor\";\n");
        WritePaletteFile("Bin/Objects/Framed Door.mc", R"(var NativeObject = "TDoor";
var internal CollisionBoxX = 4;
var internal CollisionBoxY = 8;
var internal CollisionBoxWidth = 40;
var internal CollisionBoxHeight = 30;
)");
        palette_.EnumObjects("Bin\\Objects", palette_.TopObjects);
    }

    // Places the palette entry's object as a press on empty map space does.
    std::shared_ptr<TEntity> PlaceAt(TEditorSession& session, const std::string& entry, int x, int y)
    {
        session._paletteSelection = Entry(palette_, entry);
        session.UpdateMap({x, y, true});
        session.UpdateMap({x, y, false});
        return session._selectedObject;
    }

    TEditorPalette palette_;
};

TEST_F(EditorDoorPlacementTest, APlacedDoorIsSolidWhereItDrawsAndKeepsItsBoxesThroughASave)
{
    TSessionFixture fixture(TextMap({TextLayer({"....", "...."})}));
    TEditorSession& s = fixture.Session;
    s._editMode = EDIT_MODE_OBJECT;
    s._editTool = EDIT_TOOL_PAINT;
    s._editLayer = 2;

    const auto plain = PlaceAt(s, "Door", 100, 100);
    ASSERT_TRUE(plain && plain->Image && plain->Image->_image);
    // A closed door shows the first frame of its motion.
    const TBounds drawn = plain->Image->_image->Frame(0)->OpaqueBounds();
    const TBounds picture{0, 0, plain->Image->Width, plain->Image->Height};
    ASSERT_NE(drawn, picture) << "the door picture has a transparent part, or this test shows nothing";

    struct TDoorPlacementCase {
        const char* entry;
        std::string boxes;
    };
    const TDoorPlacementCase cases[] = {
        {"Door", BoxesText(drawn, picture)},
        {"Framed Door", BoxesText({4, 8, 40, 30}, picture)},
    };
    EXPECT_EQ(BoxesOf(*plain), cases[0].boxes) << "placed from the palette";
    const auto framed = PlaceAt(s, "Framed Door", 300, 100);
    ASSERT_TRUE(framed);
    EXPECT_EQ(BoxesOf(*framed), cases[1].boxes) << "a script's collision box is its own";

    s._mapURL = "doors.map";
    ASSERT_TRUE(s.SaveMap(0));
    for (int editor : {0, 1}) {
        SCOPED_TRACE(editor ? "read by the editor" : "read by the game");
        const auto loaded = LoadedDoorBoxes("doors.map", editor);
        ASSERT_EQ(loaded.size(), std::size(cases));
        for (std::size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i], cases[i].boxes) << cases[i].entry;
    }
}

// Maps saved before doors were placed with their drawn box store the whole picture: the stored
// box is read after the picture, so such a door keeps stopping players where it did.
TEST_F(EditorDoorPlacementTest, ADoorSavedWithAnotherBoxKeepsIt)
{
    TSessionFixture fixture(TextMap({TextLayer({"....", "...."})}));
    TEditorSession& s = fixture.Session;
    s._editMode = EDIT_MODE_OBJECT;
    s._editTool = EDIT_TOOL_PAINT;
    const auto door = PlaceAt(s, "Door", 100, 100);
    ASSERT_TRUE(door && door->Image);
    door->CollisionBoxX = door->CollisionBoxY = 0;
    door->CollisionBoxWidth = door->Image->Width;
    door->CollisionBoxHeight = door->Image->Height;
    const std::string stored = BoxesOf(*door);

    s._mapURL = "old.map";
    ASSERT_TRUE(s.SaveMap(0));
    EXPECT_EQ(LoadedDoorBoxes("old.map", 0), std::vector<std::string>{stored}) << "read by the game";
    EXPECT_EQ(LoadedDoorBoxes("old.map", 1), std::vector<std::string>{stored}) << "read by the editor";
}

}  // namespace
