#include "platform/dialogs.h"

#include <gtest/gtest.h>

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
    std::string notified;
    SetDialogBackend({[&](const std::string& text, bool) { notified = text; }, nullptr,
                      [](const std::string&, bool serious) { return serious ? 1 : 0; }});
    Notify("note");
    EXPECT_EQ(notified, "note");
    EXPECT_EQ(Proceed("x", true), 1);
    EXPECT_EQ(Proceed("x", false), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Confirm("fallback"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("fallback"), std::string::npos);
}

TEST_F(DialogsTest, OnlyWebAddressesAreOpened)
{
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "-e", "", "httpx://a"})
        EXPECT_FALSE(OpenURL(url)) << url;
}

}  // namespace
