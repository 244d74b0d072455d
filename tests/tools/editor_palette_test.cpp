// The object palette from a fixture "Bin\Objects" folder: tree, icons, the compile and class
// refusals, objects made from scripts, and placing, selecting, moving and typing on the map.
#include "editor_palette_fixture.h"
#include "engine/log_capture.h"
#include "game/game_classes.h"
#include "net/network_entity_snapshot.h"
#include "platform/reflection.h"
#include "script/script_thread.h"
#include "world/entity.h"
#include "world/objects/decal.h"
#include "world/objects/light.h"
#include "world/area_classes.h"
#include "world/objects/note.h"
#include "world/shader_fx/shader_fx_classes.h"

#include <set>

namespace {

using EditorPaletteTest = EditorPaletteFixture;

TEST_F(EditorPaletteTest, TreeIconsAndRefusals)
{
    TEditorPalette palette;
    TLogCapture log;
    palette.EnumObjects("Bin\\Objects", palette.TopObjects);
    palette.CreateEditorObjectIconStrip();

    std::vector<std::string> top;
    for (const auto& entry : palette.TopObjects) top.push_back(entry->Name);
    EXPECT_EQ(top, (std::vector<std::string>{"Broken", "Decal", "Lights", "Map", "Note"}));
    const auto lights = Entry(palette, "Lights");
    ASSERT_TRUE(lights);
    EXPECT_EQ(lights->Enabled, 0);
    EXPECT_EQ(lights->ScriptPath, "pak::Bin\\Objects\\Lights");
    ASSERT_EQ(lights->Children.size(), 2u);
    EXPECT_EQ(lights->Children[0]->Name, "Lamp");
    EXPECT_EQ(lights->Children[1]->Name, "Spot");
    EXPECT_EQ(lights->Children[1]->TypeID, TypeIdOf<TLight>()) << "the capital extension is found";

    EXPECT_EQ(Entry(palette, "Broken")->TypeID, nullptr);
    EXPECT_EQ(Entry(palette, "Broken")->Enabled, 1);
    EXPECT_EQ(Entry(palette, "Map")->NativeObject, "TMap");
    EXPECT_EQ(Entry(palette, "Map")->TypeID, nullptr) << "a map is no placeable entity";
    EXPECT_EQ(EntityList.Count(), 0u) << "the icon instances left the world";

    // Icons: folder at 0; each entry k at k x 20 + 2; the lamp's red picture, blanks for
    // entries without class.
    ASSERT_TRUE(palette.ObjectIconStrip);
    EXPECT_EQ(palette.ObjectIconStrip->Width(), static_cast<int>(palette.AllObjects.size() + 1) * 20);
    const auto lamp = Entry(palette, "Lamp");
    EXPECT_EQ(lights->IconID, 0);
    EXPECT_GT(lamp->IconID, 0);
    EXPECT_EQ(palette.ObjectIconStrip->ReadPixel(lamp->IconID * 20 + 9, 9), LAMP_COLOUR);
    const auto broken = Entry(palette, "Broken");
    EXPECT_EQ(palette.ObjectIconStrip->ReadPixel(broken->IconID * 20 + 9, 9) >> 24, 0u);

    EXPECT_TRUE(log.Contains("Compiling object script 'pak::Bin\\Objects\\Broken.mc'."));
    EXPECT_TRUE(log.HasLineWith("Unable to compile object script 'pak::Bin\\Objects\\Broken.mc'."));
    EXPECT_TRUE(log.HasLineWith("names 'TMap', which is no class a map can hold"));
    EXPECT_TRUE(log.HasLineWith("Finished compiling in "));
}

TEST_F(EditorPaletteTest, ObjectsStartFromTheScriptsInitialValues)
{
    TEditorPalette palette;
    palette.EnumObjects("Bin\\Objects", palette.TopObjects);
    const auto lamp = Entry(palette, "Lamp");

    auto first = std::dynamic_pointer_cast<TLight>(lamp->CreateObject(nullptr));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->_outerRadius, 200) << "internal global onto its field";
    EXPECT_NE(first->_innerRadius, 99) << "a plain global is no default";
    EXPECT_EQ(first->Name, "lamp");
    EXPECT_EQ(first->CollisionBoxWidth, 12) << "a float onto an integer field";
    EXPECT_EQ(lamp->CollisionBoxDefined, 1);
    ASSERT_TRUE(first->Image) << "\"image\" matches the field Image without regard to case";
    EXPECT_EQ(first->BoundingBoxWidth, 16) << "an empty box takes the image's size";

    lamp->_scriptThread->SetVariableInteger("_outerRadius", 5);
    auto second = std::dynamic_pointer_cast<TLight>(lamp->CreateObject(nullptr));
    EXPECT_EQ(second->_outerRadius, 200) << "the script's globals are set up again for each object";
    EXPECT_EQ(Entry(palette, "Spot")->CollisionBoxDefined, 0);

    // A decal placed while an image INI is chosen takes that image over the script's.
    TEditorFile door;
    door.Name = "door.ini";
    door.Path = "Bin\\Graphics\\door.ini";
    door.IsImage = 1;
    TLogCapture log;
    auto decal = Entry(palette, "Decal")->CreateObject(&door);
    ASSERT_TRUE(decal && decal->Image);
    EXPECT_EQ(decal->Image->Width, 8);
    EXPECT_FALSE(std::dynamic_pointer_cast<TDecal>(decal)->_defaultAnimation) << "an image is no animation";
    EXPECT_TRUE(log.HasLineWith("'_defaultAnimation' holds an object of another class; the field keeps its value."));
    // A sound is no image: the decal keeps the script's picture.
    TEditorFile sound;
    sound.Path = "Bin\\Audio\\x.wav";
    sound.IsSound = 1;
    EXPECT_EQ(Entry(palette, "Decal")->CreateObject(&sound)->Image->Width, 16);

    EXPECT_EQ(Entry(palette, "Broken")->CreateObject(nullptr), nullptr);
    EXPECT_EQ(Entry(palette, "Lights")->CreateObject(nullptr), nullptr);
}

TEST_F(EditorPaletteTest, FileTreeListsImageINIsInsteadOfTheirPictures)
{
    std::filesystem::create_directories("Bin/.svn");
    WritePaletteFile("Bin/.svn/entries", "x");
    WritePaletteFile("Bin/Audio/shot.WAV", "RIFF");
    TEditorPalette palette;
    EXPECT_EQ(palette.GetEditorFiles("Bin", nullptr), 4) << "Audio, Config, Graphics, Objects and no .svn";
    palette.CreateEditorFileIconStrip();
    std::shared_ptr<TEditorFile> doorIni, shot;
    for (const auto& file : palette.AllFiles) {
        EXPECT_NE(file->Name, "door.png");
        if (file->Name == "door.ini") doorIni = file;
        if (file->Name == "shot.WAV") shot = file;
    }
    ASSERT_TRUE(doorIni && shot);
    EXPECT_EQ(doorIni->Path, "Bin\\Graphics\\door.ini");
    EXPECT_EQ(doorIni->Parent.lock()->Name, "Graphics");
    EXPECT_EQ(doorIni->IsImage, 1);
    EXPECT_EQ(shot->IsSound, 1);
    EXPECT_EQ(palette.FileIconStrip->Width(), static_cast<int>(palette.AllFiles.size()) * 20 + 40);
    EXPECT_EQ(palette.FileIconStrip->ReadPixel(doorIni->IconID * 20 + 9, 9), DOOR_COLOUR) << "the INI's picture";
}

TEST_F(EditorPaletteTest, PlacingSelectingMovingAndTyping)
{
    TEditorPalette palette;
    palette.EnumObjects("Bin\\Objects", palette.TopObjects);
    TSessionFixture fixture(TextMap({TextLayer({"....", "...."})}));
    TEditorSession& s = fixture.Session;
    s._editMode = EDIT_MODE_OBJECT;
    s._editTool = EDIT_TOOL_PAINT;
    s._editLayer = 2;
    s._paletteSelection = Entry(palette, "Lamp");

    s.UpdateMap({103, 58, true});
    ASSERT_TRUE(s._selectedObject);
    EXPECT_EQ(s._selectedObject->X, 92);
    EXPECT_EQ(s._selectedObject->Y, 48);
    EXPECT_EQ(s._selectedObject->LayerIndex, 2);
    EXPECT_EQ(s._mapModified, 1);
    const auto lamp = s._selectedObject;

    // Dragging moves by the grab offset, snapped to the grid; releasing ends the drag.
    s.UpdateMap({110, 70, true});
    EXPECT_EQ(lamp->X, 100);
    EXPECT_EQ(lamp->Y, 60);
    s.UpdateMap({110, 70, false});
    EXPECT_EQ(s._movingObject, 0);

    // A press in empty space with a folder chosen clears the selection and places nothing.
    s._paletteSelection = Entry(palette, "Lights");
    s.UpdateMap({300, 300, true});
    s.UpdateMap({300, 300, false});
    EXPECT_FALSE(s._selectedObject);

    // Two overlapping lamps: the handle of the first lies inside the later one's box.
    auto a = Entry(palette, "Lamp")->CreateObject(nullptr);
    auto b = Entry(palette, "Lamp")->CreateObject(nullptr);
    a->X = a->Y = 0;
    b->X = b->Y = 10;
    a->LayerIndex = b->LayerIndex = 2;
    s.UpdateMap({14, 14, true});
    EXPECT_EQ(s._selectedObject, b);
    EXPECT_EQ(s._resizingObject, 0);
    s.UpdateMap({14, 14, false});
    // The handle of the later one resizes it; the release snaps the size to the grid.
    s.UpdateMap({25, 25, true});
    EXPECT_EQ(s._selectedObject, b);
    EXPECT_EQ(s._resizingObject, 1);
    s.UpdateMap({32, 27, true});
    EXPECT_EQ(b->BoundingBoxWidth, 23);
    s.UpdateMap({32, 27, false});
    EXPECT_EQ(b->BoundingBoxWidth, 20);
    EXPECT_EQ(b->BoundingBoxHeight, 16);

    // Entities of another layer are not hit.
    b->LayerIndex = 1;
    a->LayerIndex = 1;
    s.UpdateMap({12, 12, true});
    EXPECT_FALSE(s._selectedObject);
    s.UpdateMap({12, 12, false});

    // Typing into a note, one character a tick; backspace on an empty note does nothing.
    s._paletteSelection = Entry(palette, "Note");
    s.UpdateMap({200, 200, true});
    s.UpdateMap({200, 200, false});
    auto note = std::dynamic_pointer_cast<TNote>(s._selectedObject);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->_text, "");
    for (int c : std::initializer_list<int>{8, 'H', 'i', 13, 0xE9, 8, '!'}) PostTypedChar(c);
    for (int tick = 0; tick < 7; ++tick) s.UpdateMap({200, 200, false});
    EXPECT_EQ(note->_text, "Hi\n!");
}

}  // namespace

namespace {

// The shipped palette: every script under content's "Bin\Objects" compiles and names a class a
// map can hold, and every placeable class of the world layer, of the zombies and of the machines
// has its entry.
TEST(ShippedObjectScripts, EachPlaceableWorldClassHasACompilingEntry)
{
    RegisterIniClasses();
    RegisterGraphicsClasses();
    RegisterWorldClasses();
    RegisterAreaClasses();
    RegisterWorldObjectClasses();
    RegisterShaderEffectClasses();
    RegisterNetworkClasses();
    RegisterGameClasses();
    RegisterScriptNatives();
    const auto content = (std::filesystem::path(DROVASK_TEST_DATA_DIR) / "../../../content").lexically_normal();
    const std::string savedHeader = TCompiler::CommonHeaderUrl;
    TCompiler::CommonHeaderUrl = (content / "Bin/Config/Scripts/header.mc").string();
    std::set<std::string> named;
    for (const auto& file : std::filesystem::recursive_directory_iterator(content / "Bin/Objects")) {
        if (file.path().extension() != ".mc") continue;
        TEditorObject entry;
        entry.ScriptPath = file.path().string();
        entry.LoadScript();
        ASSERT_TRUE(entry.TypeID) << file.path() << ": " << TCompiler::GetError();
        named.insert(entry.TypeID->Name());
        for (const auto& each : EntityList.ToVector()) each->Dispose();
    }
    TCompiler::CommonHeaderUrl = savedHeader;
    EXPECT_EQ(named, (std::set<std::string>{"TDecal", "TInsideMapMarker", "TLight", "TMarker", "TMoveZone",
                                            "TNoWeatherZone", "TNote", "TOutsideMapMarker", "TParallaxOverlay",
                                            "TPlayerStart", "TReflectionZone", "TSoundSource", "TWeather",
                                            // zombies
                                            "TCoin", "TGroundZombieSpawnPoint", "THumanBarricade", "TNoFodderZombieZone",
                                            "TZombieBarricade", "TZombieZone",
                                            // machines
                                            "TAmmoCrate", "TDamageZone", "TDestroyable", "TDoor", "TLock",
                                            "TProjectileSpawner", "TTurret"}));
}

}  // namespace
