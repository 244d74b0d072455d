// The editor's window on a private X server: a fixture program folder with a two-frame
// tileset, driven by the toolkit events a map author's pointer and keys would raise.
#include "engine/app_args.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/pak_stream_factory.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/graphics/graphics_device.h"
#include "platform/graphics/pixmap.h"
#include "platform/gui/canvas.h"
#include "platform/gui/controls.h"
#include "platform/gui/form_controls.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_timer.h"
#include "platform/gui/gui_window.h"
#include "platform/gui/tree_view.h"
#include "support/cut_texts.h"
#include "support/gui_input.h"
#include "support/temp_dir.h"
#include "support/x_server.h"
#include "tools/editor/editor_ini_file.h"
#include "tools/editor/editor_window.h"
#include "tools/editor/map_editor.h"
#include "tools/editor/object_properties_window.h"
#include "tools/mod_builder/build_mod_window.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/objects/note.h"
#include "world/world_classes.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Colours are alpha, red, green and blue from the highest byte down, all three opaque. They are
// compared for equality with the pixels read back, so drawing must not blend or scale them.
constexpr uint32_t RED_TILE = 0xFFC82828u;
constexpr uint32_t GREEN_TILE = 0xFF28B43Cu;
constexpr uint32_t BACKDROP = 0xFF0080FFu;

void WriteFixtureFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that does not exist reads as an empty string, which lets a caller poll for one that is
// still to be written.
std::string ReadFixtureFile(const std::string& path)
{
    std::ifstream in(NormalizePath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The map editor in a program folder of its own, on its own display.
class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        // The display's name is known only once the server has started, so DISPLAY is set after
        // this and before anything opens a window.
        ASSERT_TRUE(server_.Start());
        display_ = std::make_unique<TScopedEnv>("DISPLAY", server_.Display());
        RegisterEditorClasses();
        RegisterGraphicsClasses();
        RegisterWorldClasses();
        InstallPakStreamFactory();
        ProgramFile() = (dir_.Path() / "drovask").string();
        AppArgs() = {ProgramFile(), "-editor"};
        WorldServices().MapEditorRunning = 1;

        // Two frames of 16 x 16 side by side: the left half is frame 0 in red, the right half
        // frame 1 in green.
        auto sheet = TPixmap::Create(32, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) sheet->WritePixel(x, y, x < 16 ? RED_TILE : GREEN_TILE);
        std::filesystem::create_directories("Bin/Graphics/Tilesets");
        ASSERT_TRUE(SavePixmapPNG(*sheet, "Bin/Graphics/Tilesets/test.png"));
        // The relative path relies on the temporary folder being the working folder. The tileset
        // names its picture with backslashes and the pak prefix although it lies on disk as a
        // plain file. Frames of 16 pixels divide the 32 x 16 sheet in two.
        WriteFixtureFile("Bin/Config/Tilesets/test.ini",
                         "[Image]\nURL=pak::Bin\\Graphics\\Tilesets\\test.png\nFrameWidth=16\nFrameHeight=16\n");
        // The name shows up in the window titles as "Yard SDK", and the log file is what the test
        // of the main loop reads.
        WriteFixtureFile("cfg/drovask.editor.ini", "[Game]\nName=Yard\n[Audio]\nEnabled=0\n[Log]\nEnabled=1\n"
                                                  "File=editor.log\n[Tileset]\nURL=pak::Bin\\Config\\Tilesets\\test.ini\n");
    }
    void TearDown() override
    {
        // The backend, the event queue, the arguments and the editor flag belong to the whole
        // process and would carry over into the next test. The backend's functions may also refer
        // to locals of a test body that has ended by now.
        SetDialogBackend({});
        DiscardGuiEvents(nullptr);
        AppArgs().clear();
        WorldServices().MapEditorRunning = 0;
    }

    // Runs the loop until nothing waits (the toolkit pumped in between). The passes are a few
    // milliseconds apart, so a loaded X server has answered before the test looks.
    void Settle(TEditorWindow& window)
    {
        // Fifty passes with a pause of 2 ms take at least a tenth of a second. Each pass lets the
        // toolkit raise its events and then steps until the queue is empty, so events posted by a
        // step are handled as well. What Step returns is dropped here; a test that cares about the
        // loop's end calls Step itself.
        for (int pass = 0; pass < 50; ++pass) {
            PumpGui();
            while (PendingGuiEvents() > 0) window.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The editor started and its window open on a new map.
    std::shared_ptr<TEditorWindow> OpenEditor(TMapEditor& editor)
    {
        editor.Initialize();
        auto window = std::make_shared<TEditorWindow>(editor);
        editor._window = window;
        window->Open();
        Settle(*window);
        return window;
    }
    // One tick of the paint timer, whatever the clock says.
    void Tick(TEditorWindow& window)
    {
        // The event names the window's own paint timer as its source, as a real tick would. The
        // real timer may tick as well, so tests rely on at least one tick, not on exactly one.
        PostGuiEvent({EVENT_TIMERTICK, window._paintTimer.get()});
        Settle(window);
    }

    // Members are destroyed from the last to the first: the folder comes first because the data
    // home is built from its path, and the server stands before display_ so that DISPLAY is put
    // back while the server is still there.
    TTempDir dir_;
    TScopedEnv dataHome_{"XDG_DATA_HOME", (dir_.Path() / "appdata").string()};
    // Makes Mesa draw in software, so the tests need no graphics hardware.
    TScopedEnv software_{"LIBGL_ALWAYS_SOFTWARE", "1"};
    TPrivateXServer server_;
    // A pointer, because the variable can only be set in SetUp, after the server has chosen its
    // display.
    std::unique_ptr<TScopedEnv> display_;
    TDriverAllocations driver_;
};

TEST_F(EditorWindowTest, PaintingARectangleShowsOnTheMapCanvas)
{
    TMapEditor editor;
    auto window = OpenEditor(editor);
    ASSERT_NE(editor._map->Tileset, nullptr) << "the settings' tileset starts the map";
    EXPECT_EQ(window->_window->Title(), "Yard SDK");

    // The green frame, second on the tileset.
    Fl_Widget* tileset = window->_tilesetCanvas->Widget();
    // Pixel 20 lies in column 20 / 16 = 1. A tick after the press and another after the release
    // let the editor handle the two as separate states.
    SendPointer(tileset, FL_ENTER, 20, 4);
    SendPointer(tileset, FL_PUSH, 20, 4);
    Tick(*window);
    SendPointer(tileset, FL_RELEASE, 20, 4);
    Tick(*window);
    SendPointer(tileset, FL_LEAVE, 20, 4);
    EXPECT_EQ(window->_tileSelectionStartX, 1);

    // A rectangle from tile (1, 1) to tile (3, 2) on the third layer.
    Fl_Widget* map = window->_mapCanvas->Widget();
    // Camera at 0, 0: (18, 18) is tile 18 / 16 = 1 both ways, and (50, 36) below is tile 50 / 16 =
    // 3, 36 / 16 = 2. Both ends belong to the rectangle.
    SendPointer(map, FL_ENTER, 18, 18);
    SendPointer(map, FL_PUSH, 18, 18);
    Tick(*window);
    SendPointer(map, FL_DRAG, 50, 36);
    Tick(*window);
    SendPointer(map, FL_RELEASE, 50, 36);
    Tick(*window);
    // No layer was chosen before, so the window starts out editing index 2.
    const TMapLayer& layer = *editor._map->Layer(2);
    // The 5 x 4 tiles looked at reach one tile past the rectangle on every side, so one painted
    // too far in any direction is found.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 2;
            EXPECT_EQ(layer.Tile(x, y)->Frame, inside ? 1 : -1) << x << "," << y;
        }
    EXPECT_EQ(window->_window->Title(), "Yard SDK*");
    EXPECT_EQ(window->_window->StatusText().rfind("Tile Position:{3,2} Pixel Position:{50,36}", 0), 0u);

    // Asks for a paint of its own, so the screen shows the final state whatever the last tick
    // drew.
    PostGuiEvent({EVENT_GADGETPAINT, window->_mapCanvas.get()});
    Settle(*window);
    const auto pixels = ScreenPixels(static_cast<Fl_Window*>(map));
    // (24, 24) and (40, 24) are the centres of tiles (1, 1) and (2, 1), away from the edges.
    EXPECT_EQ(pixels->ReadPixel(24, 24), GREEN_TILE) << "a painted tile";
    EXPECT_EQ(pixels->ReadPixel(40, 24), GREEN_TILE);
    EXPECT_EQ(pixels->ReadPixel(8, 8), BACKDROP) << "an empty tile shows the backdrop";
    EXPECT_EQ(pixels->ReadPixel(100, 100), BACKDROP);

    // Closing asks about the unsaved map; "no" lets the window close.
    std::string question;
    TDialogBackend dialogs;
    dialogs.confirm = [&](const std::string& text, bool) {
        question = text;
        return false;
    };
    SetDialogBackend(dialogs);
    PostGuiEvent({EVENT_WINDOWCLOSE, window->_window.get()});
    // Stepped by hand because Settle would drop the result: false is how the window tells its loop
    // to end.
    EXPECT_FALSE(window->Step());
    EXPECT_EQ(question, "The current map has been modified, would you like to save first?");
}

TEST_F(EditorWindowTest, AClickThatComesWithTheEnterIsTakenByATickAlreadyWaiting)
{
    // A busy editor: a paint timer tick already waits when the toolkit hands a canvas the
    // enter, the press and the release all at once.
    TMapEditor editor;
    auto window = OpenEditor(editor);
    const auto clickWithATickWaiting = [&](Fl_Widget* canvas, int x, int y) {
        // From outside, wherever the display's own pointer rests.
        SendPointer(canvas, FL_LEAVE, 0, 0);
        Settle(*window);
        // This tick is queued ahead of whatever the canvas posts next, but no step runs before the
        // release. When the tick is handled the button is already up again, so an editor that
        // looked only at the present button state would miss the click.
        PostGuiEvent({EVENT_TIMERTICK, window->_paintTimer.get()});
        SendPointer(canvas, FL_ENTER, x, y);
        SendPointer(canvas, FL_PUSH, x, y);
        SendPointer(canvas, FL_RELEASE, x, y);
        Tick(*window);
    };

    clickWithATickWaiting(window->_tilesetCanvas->Widget(), 20, 4);
    EXPECT_EQ(window->_tileSelectionStartX, 1) << "the green frame is chosen";

    clickWithATickWaiting(window->_mapCanvas->Widget(), 18, 18);
    EXPECT_EQ(editor._map->Layer(2)->Tile(1, 1)->Frame, 1) << "the tile is painted";
    EXPECT_EQ(window->_window->Title(), "Yard SDK*");
}

TEST_F(EditorWindowTest, PanningShiftDeletingAndTheFlipHotKeys)
{
    TMapEditor editor;
    auto window = OpenEditor(editor);
    // Fills tiles (0, 0) to (4, 4) of layer 2, both corners included, with frame 0, so that a
    // deleted tile stands out as -1.
    window->PaintRect(2, 0, 0, 4, 4, 0, 0, 0, 0);

    Fl_Widget* map = window->_mapCanvas->Widget();
    SendPointer(map, FL_ENTER, 40, 40);
    SendPointer(map, FL_PUSH, 40, 40, FL_RIGHT_MOUSE);
    SendPointer(map, FL_DRAG, 50, 33, FL_RIGHT_MOUSE);
    SendPointer(map, FL_RELEASE, 50, 33, FL_RIGHT_MOUSE);
    Settle(*window);
    // The camera takes over the way the pointer went: 50 - 40 = 10 and 33 - 40 = -7.
    EXPECT_EQ(window->_mapCameraX, 10);
    EXPECT_EQ(window->_mapCameraY, -7);

    // Shift and the right button delete the tile under the pointer, and go on while it moves.
    SendPointer(map, FL_PUSH, 10 + 8, -7 + 8, FL_RIGHT_MOUSE, FL_SHIFT);
    // The camera is added to the wanted map pixel: canvas x 10 + 24 = 34 less the camera's 10 is
    // map pixel 24, tile 1, and y -7 + 8 = 1 less -7 is 8, row 0.
    SendPointer(map, FL_DRAG, 10 + 24, -7 + 8, FL_RIGHT_MOUSE, FL_SHIFT);
    SendPointer(map, FL_RELEASE, 10 + 24, -7 + 8, FL_RIGHT_MOUSE, FL_SHIFT);
    Settle(*window);
    const TMapLayer& layer = *editor._map->Layer(2);
    EXPECT_EQ(layer.Tile(0, 0)->Frame, -1);
    EXPECT_EQ(layer.Tile(1, 0)->Frame, -1);
    // The neighbour the pointer did not reach keeps its frame, so the deletion covers no more than
    // the way of the drag.
    EXPECT_EQ(layer.Tile(2, 0)->Frame, 0);

    auto* frame = static_cast<Fl_Window*>(window->_window->Widget());
    SendShortcut(frame, 'h', "h");
    Settle(*window);
    EXPECT_EQ(window->_flipH, 1);
    EXPECT_EQ(window->_flipComboBox->SelectedItem(), 1);
    // The vertical flip joins the horizontal one still set from before, and both together are item
    // 3.
    SendShortcut(frame, 'v', "v");
    Settle(*window);
    EXPECT_EQ(window->_flipComboBox->SelectedItem(), 3);
    // Each plain h toggles the flag, so it would fall to 0 if this key were taken as the hot key.
    SendShortcut(frame, 'h', "H", FL_SHIFT);
    Settle(*window);
    EXPECT_EQ(window->_flipH, 1) << "Shift+H is no hot key";

    // A note being typed into takes the letters: no flip, the character waits for the note.
    FlushTypedChars();
    window->SetEditMode(EDIT_MODE_OBJECT);
    auto note = NewEntity<TNote>();
    window->_selectedObject = note;
    // The typed characters were flushed above, so an 'h' found below comes from this key.
    SendShortcut(frame, 'h', "h");
    Settle(*window);
    EXPECT_EQ(window->_flipH, 1);
    // Still waiting, or already taken by the note's typing in one of the settling steps.
    const bool typedIntoNote = note->_text.size() > 0 && note->_text.back() == 'h';
    EXPECT_TRUE(typedIntoNote || NextTypedChar() == 'h') << note->_text;
}

TEST_F(EditorWindowTest, AnExceptionOutOfTheWindowEndsOnlyTheLoop)
{
    TDialogBackend dialogs;
    // Throws for the about box alone; any other notice passes without a word. The exception
    // therefore starts inside a window command, deep under the main loop.
    dialogs.notify = [](const std::string& text, bool) {
        if (text.rfind("Drovask - SDK\nVersion 323", 0) == 0) throw std::runtime_error("about box broke");
    };
    SetDialogBackend(dialogs);
    // Run returns only when the loop has ended, so the command that breaks it has to be waiting in
    // the queue beforehand.
    PostGuiEvent({EVENT_MENUACTION, nullptr, MENU_ABOUT});
    TMapEditor editor;
    editor.Run();
    const std::string log = ReadFixtureFile("editor.log");
    EXPECT_NE(log.find("Beginning main loop."), std::string::npos);
    EXPECT_NE(log.find("An exception (about box broke) was caught in the main loop and the main loop was terminated."),
              std::string::npos);
    // The normal closing line must be missing, while the cleanup that follows either way must
    // still be logged.
    EXPECT_EQ(log.find("Main loop exited successfully."), std::string::npos);
    EXPECT_NE(log.find("Cleaning up game engine."), std::string::npos);
    // The fixture wrote "[Tileset]" and "URL" with plain line feeds. Lower case and "\r\n" can
    // only come from the editor writing the file anew, so a match proves the save and not just the
    // old file.
    EXPECT_NE(ReadFixtureFile(editor._configURL).find("[tileset]\r\nurl=pak::Bin\\Config\\Tilesets\\test.ini"),
              std::string::npos)
        << "the settings are saved";
    EXPECT_EQ(editor._window, nullptr);
}

TEST_F(EditorWindowTest, RenderMapWritesTheWholeMapBlockByBlock)
{
    TMapEditor editor;
    auto window = OpenEditor(editor);
    // 50 x 30 tiles of 16 pixels make the picture of 800 x 480 expected below.
    editor._map->Resize(50, 30);
    window->PaintRect(2, 0, 0, 49, 29, 0, 0, 0, 0);
    // One green tile in the last corner shows whether the final block lands at its right place.
    window->PaintRect(2, 49, 29, 49, 29, 1, 0, 1, 0);
    TDialogBackend dialogs;
    dialogs.requestFile = [](const std::string& title, const std::string&, bool save, const std::string&) {
        EXPECT_EQ(title, "Render Map...");
        EXPECT_TRUE(save);
        return std::string("render.png");
    };
    SetDialogBackend(dialogs);
    window->SaveRenderMap();
    const auto picture = LoadPixmap("render.png");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 800) << "wider than the canvas: more than one column";
    ASSERT_EQ(picture->Height(), 480);
    // Were the canvas 800 wide or more, one column of blocks would do and the check of the second
    // column would prove nothing.
    EXPECT_GT(800, window->_mapCanvas->Width());
    EXPECT_EQ(picture->ReadPixel(8, 8), RED_TILE);
    // Three pixels past the canvas width, so this pixel comes from the second block drawn.
    EXPECT_EQ(picture->ReadPixel(window->_mapCanvas->Width() + 3, 200), RED_TILE) << "a tile of the second column";
    // The centre of tile (49, 29) is pixel (792, 472).
    EXPECT_EQ(picture->ReadPixel(49 * 16 + 8, 29 * 16 + 8), GREEN_TILE) << "the last tile";
    EXPECT_EQ(WorldServices().EditorRenderAll, 0);

    // A picture too large to hold is refused before anything is allocated.
    std::vector<std::string> notices;
    dialogs.notify = [&](const std::string& text, bool) { notices.push_back(text); };
    // The backend is installed again because notify was added to it since; requestFile goes on
    // answering with the same name.
    SetDialogBackend(dialogs);
    // Only the tile size is raised: 50 * 4096 by 30 * 4096 is 204800 x 122880, some 25 thousand
    // million pixels.
    editor._map->Tileset->Width = editor._map->Tileset->Height = 4096;
    // Takes away the first picture, so that finding none afterwards shows that nothing was
    // written.
    std::filesystem::remove("render.png");
    window->SaveRenderMap();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind("The map is too large to render into one picture", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists("render.png"));
}

TEST_F(EditorWindowTest, TheMapsPropertiesTakeItsNameWhenClosed)
{
    TMapEditor editor;
    auto window = OpenEditor(editor);
    PostGuiEvent({EVENT_MENUACTION, nullptr, MENU_MAP_PROPERTIES});
    Settle(*window);
    auto& properties = *window->_objectPropertiesWindow;
    ASSERT_TRUE(properties.Visible());
    EXPECT_EQ(properties._window->Title(), "Properties");
    TTextField* name = nullptr;
    // The field is found by its item's name, not by position. If the item had another kind of
    // gadget the cast would give null and the check below would stop the test.
    for (const auto& item : properties._items)
        if (item->Name == "Name") name = dynamic_cast<TTextField*>(item->MainGadget.get());
    ASSERT_TRUE(name);
    // Typed as the toolkit would: focus, the letters, each change posting its action.
    Fl::focus(name->Widget());
    for (const char letter : std::string("Yard")) {
        const std::string text(1, letter);
        // The toolkit reads the key from these globals. e_text only points at the string, which
        // therefore lives until handle has returned.
        Fl::e_text = const_cast<char*>(text.c_str());
        Fl::e_length = 1;
        Fl::e_keysym = letter;
        Fl::e_state = 0;
        name->Widget()->handle(FL_KEYBOARD);
    }
    Settle(*window);
    const auto pixels = ScreenPixels(static_cast<Fl_Window*>(properties._window->Widget()));
    int dark = 0;
    // Counts pixels whose lowest byte, blue, is under 64 in the top left 100 x 40. More than ten
    // are asked for, so that a stray dark pixel does not pass for a caption.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) dark += (pixels->ReadPixel(x, y) & 0xFF) < 64 ? 1 : 0;
    EXPECT_GT(dark, 10) << "the first caption is drawn";
    // The window's close, not the typing, is the step after which the map is expected to carry the
    // name.
    PostGuiEvent({EVENT_WINDOWCLOSE, properties._window.get()});
    Settle(*window);
    EXPECT_EQ(editor._map->Name, "Yard");
    EXPECT_FALSE(properties.Visible());
    // Once closed the window holds no object, so it does not keep the map it showed.
    EXPECT_FALSE(properties.Object());
}

TEST_F(EditorWindowTest, TheModBuilderWindows)
{
    TMapEditor editor;
    auto window = OpenEditor(editor);
    TBuildModWindow builder;
    builder.Initialize(*window->_window, "127.0.0.1", 1);
    builder._window->Show();
    EXPECT_EQ(builder._window->Title(), "Build Mod Package");
    EXPECT_FALSE(builder._buildButton->Enabled());
    EXPECT_EQ(builder._hintLabels[1]->Text(), "Choose the output file with the \"...\" button.") << "why it is greyed out";
    // CutTexts gives the texts that do not fit their place, so an empty list means that all of
    // them fit. It is asked while the longest hint is up and again once the hints are gone.
    EXPECT_EQ(CutTexts(*static_cast<Fl_Window*>(builder._window->Widget())), std::vector<std::string>{})
        << "the longest hint shows whole";
    builder._authorField->SetText("Ann");
    builder._descriptionField->SetText("Y");
    builder._versionField->SetText("1.0");
    builder._outputField->SetText("yard.dvmod");
    // One action from the description field is enough for both hints to be right: the one about
    // the output file goes, and the one about the description takes its line.
    builder.ProcessEvent({EVENT_GADGETACTION, builder._descriptionField.get()});
    EXPECT_FALSE(builder._buildButton->Enabled()) << "a one-letter description";
    EXPECT_EQ(builder._hintLabels[0]->Text(), "Description needs at least 2 characters.");
    EXPECT_EQ(builder._hintLabels[1]->Text(), "");
    // Two letters are exactly the least the hint asks for, so this is the first length that lets
    // the button on.
    builder._descriptionField->SetText("Yd");
    builder.ProcessEvent({EVENT_GADGETACTION, builder._descriptionField.get()});
    EXPECT_TRUE(builder._buildButton->Enabled());
    EXPECT_EQ(builder._hintLabels[0]->Text(), "");
    Settle(*window);
    EXPECT_NE(ScreenPixels(static_cast<Fl_Window*>(builder._window->Widget()))->ReadPixel(300, 222), 0u);
    EXPECT_EQ(CutTexts(*static_cast<Fl_Window*>(builder._window->Widget())), std::vector<std::string>{})
        << "every text of the window shows whole";

    TBuildModResultWindow result;
    result.Initialize(*builder._window, "http://127.0.0.1/mods/x.dvmod");
    result._window->Show();
    EXPECT_EQ(result._window->Title(), "Mod Built");
    EXPECT_EQ(CutTexts(*static_cast<Fl_Window*>(result._window->Widget())), std::vector<std::string>{});
    EXPECT_EQ(result._descriptionField->Text(), "http://127.0.0.1/mods/x.dvmod");
    // The return value tells the gadgets apart: 0 for an action in the text field, 1 for the
    // button.
    EXPECT_EQ(result.ProcessEvent({EVENT_GADGETACTION, result._descriptionField.get()}), 0);
    EXPECT_EQ(result.ProcessEvent({EVENT_GADGETACTION, result._buildButton.get()}), 1);
}

TEST_F(EditorWindowTest, FileTreeEntriesOpenHereOrInTheDesktopsHandler)
{
    // A stand-in for the desktop's handler that writes down its arguments.
    std::filesystem::create_directories("fakebin");
    // Writes each argument on a line of its own into opened.txt beside the script. A path broken
    // up at its spaces would show as several lines.
    std::ofstream("fakebin/xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/opened.txt\"\n";
    std::filesystem::permissions("fakebin/xdg-open", std::filesystem::perms::owner_all);
    TScopedEnv path("PATH", (dir_.Path() / "fakebin").string() + ":" + std::getenv("PATH"));
    // A shell would split this name at the space and the semicolon and run what stands in $(x), so
    // it arrives unchanged only if it is passed on as a plain argument.
    WriteFixtureFile("Bin/Docs/read me; $(x).txt", "notes");
    auto saved = CreateMap();
    saved->AddLayer(CreateLayer());
    saved->Name = "saved";
    // Both files are in place before the editor opens, because the tree is searched afterwards
    // without being refreshed.
    ASSERT_EQ(saved->Save("Bin/Docs/YARD.MAP"), 1);
    TMapEditor editor;
    auto window = OpenEditor(editor);

    const auto choose = [&](const std::string& name) {
        TTreeView& tree = *window->_fileTreeView;
        // Searches depth first and gives the first node with this text, or null. It is a
        // std::function because it has to call itself.
        std::function<Fl_Tree_Item*(Fl_Tree_Item*)> find = [&](Fl_Tree_Item* node) -> Fl_Tree_Item* {
            if (tree.NodeText(node) == name) return node;
            for (int i = 0; i < tree.ChildCount(node); ++i)
                if (Fl_Tree_Item* found = find(tree.Child(node, i))) return found;
            return nullptr;
        };
        Fl_Tree_Item* node = find(tree.Root());
        ASSERT_TRUE(node) << name;
        // Selecting from code is followed by the action event that a choice in the tree raises,
        // which is what the window reacts to.
        tree.SelectNode(node);
        PostGuiEvent({EVENT_GADGETACTION, &tree});
        Settle(*window);
    };
    choose("read me; $(x).txt");
    std::string opened;
    // The handler is a process of its own, so its file appears some time later. The wait ends with
    // the first text read, or after 500 * 10 ms = 5 seconds.
    for (int wait = 0; wait < 500 && opened.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        opened = ReadFixtureFile("fakebin/opened.txt");
    }
    EXPECT_EQ(opened, (dir_.Path() / "Bin/Docs/read me; $(x).txt").string() + "\n") << "one argument, no shell";

    choose("YARD.MAP");
    EXPECT_EQ(editor._map->Name, "saved") << "a map opens in the editor, whatever the letter case";
    // Saved with slashes, the map is known to the session by its path in the program folder,
    // written with backslashes.
    EXPECT_EQ(window->_mapURL, "Bin\\Docs\\YARD.MAP");
}

// A file requester closed over the map leaves its picture on the canvas until the canvas is
// painted again: the map is painted while the modal mod builder is open, as the editor wires it.
TEST_F(EditorWindowTest, TheMapStaysDrawnBehindTheModBuilder)
{
    TMapEditor editor;
    auto window = OpenEditor(editor);
    auto* map = static_cast<Fl_Window*>(window->_mapCanvas->Widget());
    ASSERT_EQ(ScreenPixels(map)->ReadPixel(100, 100), BACKDROP);
    // The canvas has to be the current drawing target before the clear, and Present brings the
    // white to the screen. This stands in for the leftover picture of a requester.
    ASSERT_TRUE(window->_mapCanvas->Activate());
    CurrentGraphics().SetClsColor(255, 255, 255);
    CurrentGraphics().Cls();
    window->_mapCanvas->Present();
    // Without this check the test could pass on a canvas that had shown the backdrop all along.
    ASSERT_NE(ScreenPixels(map)->ReadPixel(100, 100), BACKDROP) << "what the requester left";

    TBuildModWindow builder;
    builder.Initialize(*window->_window, "127.0.0.1", 1);
    // While the dialog runs its own loop the editor window's Step is not called, so paint events
    // for the canvas reach it through this function.
    builder.PaintBehind = [&](const TGuiEvent& event) { window->PaintCanvas(event); };
    // Both events are queued before ShowDialog, which returns only after the close. The paint has
    // to come first, since the close ends the dialog's loop.
    PostGuiEvent({EVENT_GADGETPAINT, window->_mapCanvas.get()});
    PostGuiEvent({EVENT_WINDOWCLOSE, builder._window.get()});
    builder.ShowDialog();
    EXPECT_EQ(ScreenPixels(map)->ReadPixel(100, 100), BACKDROP);
}

}  // namespace
