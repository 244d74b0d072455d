// The map editor as a map author leaves it: the real program on an X display of the test's own,
// driven through xdotool, left through File > Exit (its shortcut) and through the window's close
// button, with a map that was never touched, one modified and left unsaved, and one saved to a
// folder outside the program folder, modified again and saved through the question on the way
// out. Every way out ends with status 0 and without a word from the sanitizers.
#include "support/sanitizer_logs.h"
#include "support/temp_dir.h"
#include "support/window_close_request.h"
#include "support/windowed_game.h"
#include "tools/editor/data_archive_unpack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

// Generous: the editor with sanitizers and software OpenGL on a loaded machine.
constexpr int WINDOW_TIMEOUT = 120000;
constexpr int DIALOG_TIMEOUT = 60000;
constexpr int EXIT_TIMEOUT = 60000;
// Inside the map canvas, below the menu and the tool bar, on the new map's first tiles.
constexpr int MAP_CANVAS_X = 260, MAP_CANVAS_Y = 110;

enum class TWayOut { FileExit, CloseButton };

// The editor in a program folder of its own whose "Bin" was unpacked from the shipped archive.
class EditorExitTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
        // Room for the whole window, as on a map author's desktop.
        ASSERT_TRUE(xServer_.Start("1280x1024x24"));
        // The editor and xdotool both talk to this display.
        display_ = std::make_unique<TScopedEnv>("DISPLAY", xServer_.Display());
        const std::filesystem::path built = std::filesystem::path(DROVASK_GAME_EXE).parent_path();
        for (const char* folder : {"data", "cfg", "home"}) std::filesystem::create_directories(Folder() / folder);
        std::filesystem::create_hard_link(built / "drovask", Folder() / "drovask");
        for (const char* file : {"data/game.dat", "cfg/drovask.ini", "cfg/drovask.editor.ini", "cfg/console.cfg"})
            std::filesystem::copy_file(built / file, Folder() / file);
        std::filesystem::current_path(Folder());
        ASSERT_TRUE(UnpackDataArchive("data\\game.dat"));
        std::filesystem::current_path(temp_.Path());
    }

    std::filesystem::path Folder() const { return temp_.Path() / "program"; }

    // Starts the editor and waits for its main window.
    void Start()
    {
        TScopedEnv home("HOME", (Folder() / "home").string());
        TSanitizerLogs sanitizers(temp_.Path());
        editor_.Process = TProcess::Create({(Folder() / "drovask").string(), "-editor"});
        ASSERT_TRUE(editor_.Process);
        window_ = WindowNamed("^Drovask SDK", WINDOW_TIMEOUT);
        ASSERT_FALSE(window_.empty()) << "the editor's window";
    }
    std::string WindowNamed(const std::string& pattern, int timeoutMs)
    {
        std::string found;
        WaitUntil([&] {
            const auto windows = RunXdotool({"search", "--onlyvisible", "--name", pattern});
            if (!windows.empty()) found = windows.back();
            return !found.empty() || !editor_.Process->Running();
        }, timeoutMs);
        return found;
    }
    void Keys(const std::string& window, const std::vector<std::string>& keys)
    {
        RunXdotool({"windowfocus", "--sync", window});
        for (const auto& key : keys) RunXdotool({"key", "--window", window, key});
    }
    // One tile painted with the paint tool the editor starts with. The canvas keeps a click
    // for the editor's next pass however late that comes, so nothing waits between the steps;
    // the move waits until the pointer is there, so the click lands on the canvas.
    void PaintATile(int x = MAP_CANVAS_X)
    {
        RunXdotool({"mousemove", "--sync", "--window", window_, std::to_string(x), std::to_string(MAP_CANVAS_Y)});
        RunXdotool({"click", "1"});
        ASSERT_TRUE(WaitUntil([&] { return Title().find('*') != std::string::npos; }, DIALOG_TIMEOUT))
            << "the title marks the map modified: " << Title();
    }
    std::string Title()
    {
        const auto names = RunXdotool({"getwindowname", window_});
        return names.empty() ? "" : names[0];
    }
    void Leave(TWayOut way)
    {
        if (way == TWayOut::FileExit)
            Keys(window_, {"ctrl+F4"});
        else
            RequestClose(xServer_.Display(), window_);
    }
    // The question about the modified map, answered with the key.
    void Answer(const std::string& key)
    {
        const std::string question = WindowNamed("^Drovask$", DIALOG_TIMEOUT);
        ASSERT_FALSE(question.empty()) << "the question whether to save first";
        Keys(question, {key});
    }
    // The save requester, given the path.
    void SaveAs(const std::filesystem::path& path)
    {
        const std::string requester = WindowNamed("^Save map", DIALOG_TIMEOUT);
        ASSERT_FALSE(requester.empty()) << "the save requester";
        RunXdotool({"windowfocus", "--sync", requester});
        RunXdotool({"key", "ctrl+a"});
        RunXdotool({"type", "--delay", "20", path.string()});
        RunXdotool({"key", "Return"});
    }
    void ExpectCleanEnd(const char* way)
    {
        const auto status = editor_.WaitForExit(EXIT_TIMEOUT);
        ASSERT_TRUE(status.has_value()) << way << ": the editor is still running";
        EXPECT_EQ(*status, 0) << way;
        for (const auto& report : SanitizerReports(temp_.Path())) ADD_FAILURE() << way << ": " << report;
    }

    TTempDir temp_;
    TPrivateXServer xServer_;
    std::unique_ptr<TScopedEnv> display_;
    TProcessLines editor_;
    std::string window_;
};

TEST_F(EditorExitTest, AnUntouchedMapLeavesWithoutAQuestion)
{
    for (const auto& [way, name] : {std::pair{TWayOut::FileExit, "File > Exit"}, std::pair{TWayOut::CloseButton, "close button"}}) {
        Start();
        Leave(way);
        ExpectCleanEnd(name);
    }
}

TEST_F(EditorExitTest, AModifiedMapIsAskedForOnTheWayOut)
{
    // File > Exit, "No": the map is left unsaved.
    Start();
    PaintATile();
    Leave(TWayOut::FileExit);
    Answer("Escape");
    ExpectCleanEnd("File > Exit, not saved");

    // Saved outside the program folder, painted again, the close button, "Yes": saved there
    // again, the earlier version kept as its first backup.
    const std::filesystem::path saved = temp_.Path() / "my maps" / "yard.map";
    std::filesystem::create_directories(saved.parent_path());
    Start();
    PaintATile();
    Keys(window_, {"ctrl+s"});
    SaveAs(saved);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(saved) && Title().find('*') == std::string::npos; },
                          DIALOG_TIMEOUT))
        << Title();
    EXPECT_NE(Title().find("yard.map"), std::string::npos);
    const std::string firstVersion = LoadText(saved.string());
    PaintATile(MAP_CANVAS_X + 40);
    Leave(TWayOut::CloseButton);
    Answer("Return");
    ExpectCleanEnd("close button, saved");
    ASSERT_TRUE(std::filesystem::exists(saved.string() + ".0.bak"));
    EXPECT_EQ(LoadText(saved.string() + ".0.bak"), firstVersion);
    EXPECT_NE(LoadText(saved.string()), firstVersion) << "the second tile was saved";
}

}  // namespace
