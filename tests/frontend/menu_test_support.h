#pragma once
// A menu system of its own for each front-end test: a temporary program folder, the game
// engine's configuration (menus at 320 x 240, the window at 800 x 600), a recording drawing
// device, a fresh input device with no bindings, the null sound device, a clock the test
// steps by hand, and the menu media read from content/ through "pak::" paths.
#include "engine/app_args.h"
#include "engine/console/console_services.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/ini_classes.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_codes.h"
#include "engine/input/key_input.h"
#include "engine/pak_classes.h"
#include "engine/pak_file_api.h"
#include "engine/pak_stream_factory.h"
#include "engine/sound/sound_settings.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_screen.h"
#include "platform/clock.h"
#include "platform/graphics/null_graphics.h"
#include "platform/input/input_device.h"
#include "platform/reflection.h"
#include "platform/sound/audio.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

// Records what the title screen asks of the program around it.
class TRecordingConsoleEngine : public TConsoleEngine {
public:
    void RequestClose() override { ++closeRequests; }
    void LaunchProgram(const std::vector<std::string>& argv) override { launched.push_back(argv); }
    int closeRequests = 0;
    std::vector<std::vector<std::string>> launched;
};

// The classes, the "pak" scheme and the menu events a menu test needs, and a program folder.
inline void PrepareMenuProgram(const std::string& folder)
{
    RegisterPlatformClasses();
    RegisterIniClasses();
    RegisterPakClasses();
    RegisterGraphicsClasses();
    InstallPakStreamFactory();
    AllocateMenuEvents();
    ProgramFolder() = folder;
    ProgramFile() = folder + "/drovask";
}

// The content/ folder of the source tree.
inline std::filesystem::path ContentFolder()
{
    return (std::filesystem::path(DROVASK_TEST_DATA_DIR) / "../../../content").lexically_normal();
}

// Mounts an archive of the given content/ folders unless it is still loaded; the caller keeps it.
inline void MountContentFolders(std::shared_ptr<TPakFile>& archive, std::initializer_list<const char*> folders)
{
    if (archive && PakFileList().Contains(archive.get())) return;
    const auto content = ContentFolder();
    archive = CreatePakFile();
    for (const char* folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(content / folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
            archive->AddFile(std::filesystem::relative(entry.path(), content).string(), std::make_shared<TBank>(bytes));
        }
    }
}

// The shipped menu pictures, font and sounds in an archive of their own, made once.
inline void LoadShippedMenuMedia()
{
    static std::shared_ptr<TPakFile> archive;
    MountContentFolders(archive, {"Bin/Graphics/Menus", "Bin/Fonts", "Bin/Audio/SFX/Menus"});
    LoadMenuMedia();
}

class TMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        PrepareMenuProgram(dir_.Path().string());
        SetClockSource([this] { return clock_; });
        graphics_ = std::make_shared<TRecordingGraphics>(800, 600);
        SetCurrentGraphics(graphics_);
        SetCurrentInput(input_);
        InitializeKeyTables();
        for (auto& binding : KeyBindings) binding.clear();
        ResetInputPassTables();
        SoundSettings() = TSoundSettings{};
        SoundSettings().GameEngineExists = true;
        ASSERT_TRUE(TAudioSystem::SelectDriver("Null"));
        GameEngine = std::make_shared<TGameEngine>();
        // No window of an earlier test scales the mouse.
        GraphicsEngineExists = 0;
        WindowWidth = WindowHeight = 0;
        LoadShippedMenuMedia();
        TMenuScreen::ResetMenuSystem();
        EmulateResolution(320, 240, 0);
    }
    void TearDown() override
    {
        TMenuScreen::ResetMenuSystem();
        GameEngine.reset();
        SetCurrentInput(nullptr);
        SetCurrentGraphics(nullptr);
        SetClockSource(nullptr);
        TAudioSystem::Current().MasterGroup()->Stop();
    }

    // A key pressed and let go since the last pass: one hit, not held. Hits are polled for
    // the codes asked about, as the menus ask every pass; asking here marks the code.
    void Tap(int code)
    {
        KeyHit(code);
        input_->KeyEvent(code, true);
        input_->KeyEvent(code, false);
        PollInput();
    }
    void Hold(int code)
    {
        KeyHit(code);
        input_->KeyEvent(code, true);
        PollInput();
    }
    void Release(int code)
    {
        KeyHit(code);
        input_->KeyEvent(code, false);
        PollInput();
    }
    void Type(const std::string& characters)
    {
        for (unsigned char c : characters) input_->CharEvent(c);
    }
    // One world update ms milliseconds after the last; the hits it saw are then forgotten.
    void Step(int ms = 16)
    {
        clock_ += ms;
        TMenuScreen::UpdateActive();
        PollInput();
    }
    void StepFor(int ms, int each = 16)
    {
        for (int passed = 0; passed < ms; passed += each) Step(each);
    }
    // A new screen of type T, activated and past its transition.
    template <class T>
    Ref<T> Show()
    {
        auto screen = std::make_shared<T>();
        screen->Activate(0);
        StepFor(720);
        return screen;
    }
    // Fire on an element (a button: long enough for its flash and the screen's next update).
    void Press(const Ref<TMenuElement>& element)
    {
        TMenuScreen::FocusElement(element);
        Tap(32);
        Step();
        StepFor(336);
    }
    // Every event drained from the menu queue, as (id, source) pairs of a given id.
    static int CountEvents(const std::vector<TMenuEvent>& events, int id, const TObject* source)
    {
        int count = 0;
        for (const auto& event : events) count += event.Id == id && event.Source.get() == source ? 1 : 0;
        return count;
    }

    TTempDir dir_;
    int64_t clock_ = 100000;
    std::shared_ptr<TRecordingGraphics> graphics_;
    std::shared_ptr<TInputDevice> input_ = std::make_shared<TInputDevice>();
};
