/*
 * Registers the engine's classes and script natives, then writes scripts and pictures below the
 * working directory for a test to read through TEditorPalette. SetUp changes state shared by the
 * whole process, such as the editor flag and the compiler's header path. TearDown resets those
 * two, disposes the remaining entities and empties the typed characters, so that one test does not
 * leak into the next. A derived fixture that overrides either method has to call this one's as
 * well.
 */
#pragma once
// A program folder with an object palette for the editor's tests: a folder of two scripts (one
// written ".MC"), a script that does not compile, one naming a class no map can hold, a note
// and a decal, with the pictures they use.
#include "editor_test_support.h"
#include "engine/app_args.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/pak_stream_factory.h"
#include "platform/graphics/pixmap.h"
#include "platform/gui/gui_events.h"
#include "script/compiler.h"
#include "script/natives/script_natives.h"
#include "support/temp_dir.h"
#include "tools/editor/editor_palette.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

inline void WritePaletteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline void WriteSquarePng(const std::string& path, int size, uint32_t argb)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto pixmap = TPixmap::Create(size, size);
    pixmap->Clear(argb);
    // A failed ASSERT returns from this helper only; the calling SetUp carries on.
    ASSERT_TRUE(SavePixmapPNG(*pixmap, path));
}

constexpr uint32_t LAMP_COLOUR = 0xFFFF0000u;
constexpr uint32_t DOOR_COLOUR = 0xFF0000FFu;

class EditorPaletteFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterIniClasses();
        RegisterGraphicsClasses();
        RegisterWorldClasses();
        RegisterWorldObjectClasses();
        RegisterScriptNatives();
        InstallPakStreamFactory();
        ProgramFile() = (dir_.Path() / "drovask").string();
        WorldServices().MapEditorRunning = 1;
        // The compiler reads this header along with the scripts, so it is redirected to the file
        // written next before a test compiles anything.
        TCompiler::CommonHeaderUrl = "pak::Bin\\Config\\Scripts\\header.mc";
        WritePaletteFile("Bin/Config/Scripts/header.mc", "\n");
        WriteSquarePng("Bin/Graphics/lamp.png", 16, LAMP_COLOUR);
        WriteSquarePng("Bin/Graphics/door.png", 8, DOOR_COLOUR);
        WritePaletteFile("Bin/Graphics/door.ini",
                         "[Image]\nURL=pak::Bin\\Graphics\\door.png\nFrameWidth=8\nFrameHeight=8\n");
        // Globals marked internal are copied onto fields of the same name, whatever their case;
        // the plain _innerRadius is there to show that it is not copied.
        WritePaletteFile("Bin/Objects/Lights/Lamp.mc", R"(var NativeObject = "TLight";
var internal _outerRadius = 200;
var internal image = LoadImage("pak::Bin\\Graphics\\lamp.png");
var internal CollisionBoxWidth = 12.0;
var internal Name = "lamp";
var _innerRadius = 99;
)");
        WritePaletteFile("Bin/Objects/Lights/Spot.MC", "var NativeObject = \"TLight\";\nvar internal _outerRadius = 50;\n");
        WritePaletteFile("Bin/Objects/Broken.mc", "var NativeObject = \"TLight\"\nvar = ;\n");
        WritePaletteFile("Bin/Objects/Map.mc", "var NativeObject = \"TMap\";\n");
        WritePaletteFile("Bin/Objects/Note.mc", "var NativeObject = \"TNote\";\nvar internal _text = \"\";\n");
        // _defaultAnimation is given an image on purpose: the field wants another class and has to
        // keep its own value.
        WritePaletteFile("Bin/Objects/Decal.mc", R"(var NativeObject = "TDecal";
var internal Image = LoadImage("pak::Bin\\Graphics\\lamp.png");
var internal _defaultAnimation = LoadImage("pak::Bin\\Graphics\\lamp.png");
)");
        WritePaletteFile("Bin/Objects/readme.txt", "not a script");
    }
    void TearDown() override
    {
        // Disposing takes an entity out of EntityList, so the loop walks the vector from ToVector
        // and not the list itself.
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        TCompiler::CommonHeaderUrl = savedHeader_;
        WorldServices().MapEditorRunning = 0;
        FlushTypedChars();
    }

    // Returns the first entry of that name, or null if there is none.
    std::shared_ptr<TEditorObject> Entry(const TEditorPalette& palette, const std::string& name)
    {
        for (const auto& entry : palette.AllObjects)
            if (entry->Name == name) return entry;
        return nullptr;
    }

    TTempDir dir_;
    // Initialized when the fixture is constructed, so it holds the path from before SetUp replaces
    // it.
    std::string savedHeader_ = TCompiler::CommonHeaderUrl;
};
