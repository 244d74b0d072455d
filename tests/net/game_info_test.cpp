#include "net/game_info.h"

#include "platform/dialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(GameInfoTest, WithoutAConnectionRequestsGiveTheirEmptyResults)
{
    TGameInfo::Disconnect();
    EXPECT_EQ(TGameInfo::UploadCrash("crash"), 0);
    EXPECT_TRUE(TGameInfo::GetGames({}).empty());
    EXPECT_EQ(TGameInfo::GetUpdateInfo(), "");
    EXPECT_TRUE(TGameInfo::GetPlayerUsergroup("").empty());
    EXPECT_EQ(TGameInfo::GetModLink(), "");
    EXPECT_EQ(TGameInfo::RequestHolePunch(1, 2, 3, 4), 0);
}

TEST(GameInfoDeathTest, LostConnectionEndsTheProgram)
{
    TGameInfo::Disconnect();
    SetDialogsHeadless(true);  // the fatal message box must not wait on a display
    EXPECT_EXIT(TGameInfo::Poll(), ::testing::ExitedWithCode(1), "Connection to master server went away.");
}

}  // namespace
