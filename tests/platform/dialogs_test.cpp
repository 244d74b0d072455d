#include "platform/app_title.h"
#include "platform/dialogs.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <functional>

#include <string>
#include <vector>

namespace {

class DialogsTest : public testing::Test {
protected:
    void SetUp() override { SetDialogsHeadless(true); }
    void TearDown() override
    {
        SetDialogBackend({});
        SetDialogsHeadless(false);
    }
};

TEST_F(DialogsTest, WithoutADisplayDialogsPrintAndAnswerTheirDefaults)
{
    testing::internal::CaptureStderr();
    Notify("hello", true);
    EXPECT_FALSE(Confirm("sure?"));
    EXPECT_EQ(Proceed("save?"), -1);
    EXPECT_EQ(RequestFile("Open map", "Maps:map"), "");
    EXPECT_EQ(RequestDir("Pick"), "");
    std::string printed = testing::internal::GetCapturedStderr();
    for (const char* text : {"hello", "sure?", "save?", "Open map", "Pick"})
        EXPECT_NE(printed.find(text), std::string::npos) << text;
}

TEST_F(DialogsTest, ABackendAnswersInsteadAndEmptyMembersFallBack)
{
    std::string notified, fileAsked;
    TDialogBackend dialogs;
    dialogs.notify = [&](const std::string& text, bool) { notified = text; };
    dialogs.proceed = [](const std::string&, bool serious) { return serious ? 1 : 0; };
    dialogs.requestFile = [&](const std::string& title, const std::string& filter, bool save, const std::string&) {
        fileAsked = title + "|" + filter + "|" + (save ? "save" : "open");
        return std::string("chosen.map");
    };
    dialogs.requestColor = [](int& red, int& green, int& blue) {
        red += 1, green = 2, blue = 3;
        return true;
    };
    SetDialogBackend(dialogs);
    Notify("note");
    EXPECT_EQ(notified, "note");
    EXPECT_EQ(Proceed("x", true), 1);
    EXPECT_EQ(Proceed("x", false), 0);
    EXPECT_EQ(RequestFile("Save map ...", "Map Files:map", true), "chosen.map");
    EXPECT_EQ(fileAsked, "Save map ...|Map Files:map|save");
    int red = 10, green = 0, blue = 0;
    EXPECT_TRUE(RequestColor(red, green, blue));
    EXPECT_EQ(std::vector<int>({red, green, blue}), std::vector<int>({11, 2, 3}));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Confirm("fallback"));
    EXPECT_EQ(RequestDir("Pick a folder"), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("fallback"), std::string::npos);
}

TEST_F(DialogsTest, HeadlessColourRequesterKeepsTheColour)
{
    int red = 1, green = 2, blue = 3;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RequestColor(red, green, blue));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::vector<int>({red, green, blue}), std::vector<int>({1, 2, 3}));
}

// Records the title of the message box on the screen and closes it, as Escape would.
void CloseMessageBox(void* title)
{
    Fl_Window* window = Fl::first_window();
    if (!window || !window->shown()) return Fl::repeat_timeout(0.05, CloseMessageBox, title);
    *static_cast<std::string*>(title) = window->label() ? window->label() : "";
    window->hide();
}

TEST(DialogsOnADisplay, MessageBoxesCarryTheApplicationsTitle)
{
    TPrivateDisplay display;
    if (!display.Reason().empty()) GTEST_SKIP() << display.Reason();
    TDriverAllocations driverAllocations;
    SetDialogsHeadless(false);
    ApplicationTitle() = "Drovask Editor";

    const std::vector<std::pair<const char*, std::function<void()>>> boxes = {
        {"notice", [] { Notify("Saved."); }},
        {"serious notice", [] { Notify("Unable to save map.", true); }},
        {"question", [] { Confirm("Unpack it?"); }},
        {"yes/no/cancel", [] { Proceed("Save first?"); }},
    };
    for (const auto& [kind, show] : boxes) {
        std::string title;
        Fl::add_timeout(0.05, CloseMessageBox, &title);
        show();
        EXPECT_EQ(title, "Drovask Editor") << kind;
    }
}

TEST_F(DialogsTest, OnlyWebAddressesAreOpened)
{
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "-e", "", "httpx://a"})
        EXPECT_FALSE(OpenURL(url)) << url;
}

}  // namespace
