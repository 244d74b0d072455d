// The map editor started as `./run.sh -editor` starts it on a headless machine: on an X server
// that resets when its last client leaves (Xvfb without -noreset). In a fresh program folder its
// first window, the question whether to unpack the data archive, comes up, and the editor never
// left the server without a client on the way: a connection it opened to ask whether there is
// a display and then closed let the server reset, and the toolkit's connection that came next
// met the reset whenever the two came close (the program ended at once: "Can't open display").
// The test is none of the server's clients while the editor starts (one would keep the server
// from resetting): it reads the screen and the server's trail of its clients from files.
#include "support/deadlines.h"
#include "support/temp_dir.h"
#include "support/windowed_game.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(EditorStart, ItsFirstWindowComesUpOnADisplayThatResetsWhenIdle)
{
    if (!OnPath("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TTempDir temp;
    const std::filesystem::path program = temp.Path() / "program";
    const std::filesystem::path built = std::filesystem::path(DROVASK_GAME_EXE).parent_path();
    for (const char* folder : {"data", "cfg", "home", "display"}) std::filesystem::create_directories(program / folder);
    std::filesystem::create_hard_link(built / "drovask", program / "drovask");
    for (const char* file : {"data/game.dat", "cfg/drovask.ini", "cfg/drovask.editor.ini", "cfg/console.cfg"})
        std::filesystem::copy_file(built / file, program / file);

    TPrivateXServer display;
    ASSERT_TRUE(display.Start({.ResetsWhenIdle = true, .Folder = (program / "display").string()}));
    TScopedEnv displayName("DISPLAY", display.Display());
    std::shared_ptr<TProcess> editor;
    {
        TScopedEnv home("HOME", (program / "home").string());
        editor = TProcess::Create({(program / "drovask").string(), "-editor"});
    }
    ASSERT_TRUE(editor);
    ASSERT_TRUE(WaitUntil([&] { return display.ScreenShowsAnything() || !editor->Running(); }, PROGRAM_START_DEADLINE_MS))
        << "neither a window nor an end";
    EXPECT_FALSE(display.LostEveryClient()) << "the display was left without a client, and reset";
    EXPECT_TRUE(editor->Running()) << "the editor ended with status " << editor->Wait() << " before its window showed";
    editor->Terminate();
}

}  // namespace
