// Console output and dialogs: what a script sees of the answers, and that a server process
// never waits on a dialog.
#include "engine/core/session_flags.h"
#include "natives_test_support.h"
#include "platform/dialogs.h"

#include <regex>

namespace {

// Evaluates single script expressions for the console natives. SetUp installs a dialog backend
// whose three callbacks count each request in dialogsShown and give fixed answers, so no real
// dialog opens and a test can tell whether one was asked for. TearDown removes the backend and
// clears ServerFlag, because both are shared beyond one test.
class ConsoleNativesTest : public NativesTest {
protected:
    int dialogsShown = 0;

    void SetUp() override
    {
        NativesTest::SetUp();
        // The callbacks are, in order, a notice without an answer, a question answered true and a
        // question answered 0. The comma operator counts the request before it yields the answer.
        SetDialogBackend({
            [this](const std::string&, bool) { ++dialogsShown; },
            [this](const std::string&, bool) { return ++dialogsShown, true; },
            [this](const std::string&, bool) { return ++dialogsShown, 0; },
        });
    }
    void TearDown() override
    {
        // The callbacks capture this fixture, so they must be gone before it is destroyed.
        SetDialogBackend({});
        ServerFlag = 0;
        NativesTest::TearDown();
    }
};

TEST_F(ConsoleNativesTest, PrintWritesOneLineWithCarriageReturnAndLineFeed)
{
    testing::internal::CaptureStdout();
    Evaluate("Print(5)");
    Evaluate("Print(1.5)");
    Evaluate("Print(CreateList())");
    // A float prints with sixteen decimals, and a list prints as empty text.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Script: 5\r\nScript: 1.5000000000000000\r\nScript: \r\n");
}

TEST_F(ConsoleNativesTest, DialogAnswersComeBackAsText)
{
    EXPECT_EQ(Evaluate("Confirm(\"Sure?\", 0)").StringValue, "1");
    EXPECT_EQ(Evaluate("Proceed(\"Go on?\", 1)").StringValue, "0");
    // The notice callback returns nothing, yet the script still reads "0".
    EXPECT_EQ(Evaluate("Notify(\"Done\", 0)").StringValue, "0");
    EXPECT_EQ(Evaluate("Confirm(\"Sure?\", 0)").DataType, TDataType::String);
    EXPECT_EQ(dialogsShown, 4);
}

TEST_F(ConsoleNativesTest, ServerProcessAnswersDialogsWithTheirDefaultsWithoutShowingThem)
{
    ServerFlag = 1;
    const std::pair<const char*, const char*> cases[] = {
        {"Confirm(\"Sure?\", 0)", "0"},
        {"Proceed(\"Go on?\", 0)", "-1"},
        {"Notify(\"Done\", 1)", "0"},
        {"RequestFile(\"Open\", \"Maps:map\", 0, \"\")", ""},
        {"RequestDir(\"Folder\", \"\")", ""},
        {"Input()", ""},
    };
    for (const auto& [call, answer] : cases) EXPECT_EQ(Evaluate(call).StringValue, answer) << call;
    EXPECT_EQ(dialogsShown, 0);
}

TEST_F(ConsoleNativesTest, OpenUrlRefusesAddressesThatAreNotHttp)
{
    for (const char* address : {"file:///etc/passwd", "/etc/passwd", "javascript:alert(1)", ""})
        EXPECT_EQ(Evaluate("OpenURL(\"" + std::string(address) + "\")").StringValue, "0") << address;
}

TEST_F(ConsoleNativesTest, DateAndTimeHaveTheirFormats)
{
    // regex_match needs the whole text to fit, so stray characters around the date fail too.
    EXPECT_TRUE(std::regex_match(Evaluate("CurrentDate()").ToString(), std::regex(R"(\d\d [A-Z][a-z]{2} \d{4})")));
    EXPECT_TRUE(std::regex_match(Evaluate("CurrentTime()").ToString(), std::regex(R"(\d\d:\d\d:\d\d)")));
}

}  // namespace
