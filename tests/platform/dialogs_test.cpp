#include "platform/dialogs.h"

#include <gtest/gtest.h>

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

TEST_F(DialogsTest, OnlyWebAddressesAreOpened)
{
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "-e", "", "httpx://a"})
        EXPECT_FALSE(OpenURL(url)) << url;
}

}  // namespace
