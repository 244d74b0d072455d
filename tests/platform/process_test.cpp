#include "platform/process.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessTest, EchoesThroughCatWithAnArgumentVector)
{
    auto cat = TProcess::Create({"cat"});
    ASSERT_TRUE(cat);
    EXPECT_TRUE(cat->Running());
    ASSERT_TRUE(cat->WriteInput("first line\r\nsecond; $(rm -rf /)\n"));
    std::string line;
    ASSERT_TRUE(cat->ReadOutputLine(line));
    EXPECT_EQ(line, "first line");
    ASSERT_TRUE(cat->ReadOutputLine(line));
    EXPECT_EQ(line, "second; $(rm -rf /)") << "no shell ever reads the text";
    cat->WriteInput("tail");
    cat->CloseInput();
    EXPECT_EQ(cat->Wait(), 0);
    EXPECT_EQ(cat->ReadAvailableOutput(), "tail");
    EXPECT_FALSE(cat->ReadOutputLine(line));
    EXPECT_FALSE(cat->WriteInput("after the end"));
}

TEST(ProcessTest, ArgumentsArriveWholeAndTheExitStatusComesBack)
{
    auto shell = TProcess::Create({"sh", "-c", "printf '%s|' \"$@\"; exit 3", "sh", "a b", "*", "'"});
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->Wait(), 3);
    EXPECT_EQ(shell->ReadAvailableOutput(), "a b|*|'|");
    EXPECT_FALSE(shell->Running());
}

TEST(ProcessTest, MissingProgramGivesNullAndTerminateEndsAChild)
{
    EXPECT_EQ(TProcess::Create({"/nonexistent/program"}), nullptr);
    EXPECT_EQ(TProcess::Create({}), nullptr);

    auto sleeper = TProcess::Create({"sleep", "30"});
    ASSERT_TRUE(sleeper);
    EXPECT_EQ(sleeper->ReadAvailableOutput(), "") << "reading never blocks";
    sleeper->Terminate();
    EXPECT_FALSE(sleeper->Running());
    EXPECT_EQ(sleeper->Wait(), -1) << "ended by a signal";
}

TEST(ProcessTest, WritingToAChildThatStoppedReadingFailsWithoutKillingUs)
{
    auto quitter = TProcess::Create({"true"});
    ASSERT_TRUE(quitter);
    EXPECT_EQ(quitter->Wait(), 0);
    EXPECT_FALSE(quitter->WriteInput(std::string(1 << 20, 'x')));
}

}  // namespace
