// Joining through the browser's one way of joining against a real host on loopback: a wrong
// password becomes its message, the right one enters the game, and the in-game menu's view
// of the session lists the participants and the host's address.
#include "frontend/menus/join_menu_screen.h"
#include "frontend/menus/menu_session_wiring.h"
#include "game_menus_test_support.h"
#include "support/net_session.h"

namespace {

class JoinLoopbackTest : public TGameMenusTest {
protected:
    void SetUp() override
    {
        TGameMenusTest::SetUp();
        // The session's waits run on the real clock, so a join that never ends still does.
        SetClockSource(nullptr);
        WireMenuSession();
        harness_ = std::make_unique<TSessionHarness>();
        NetworkConfig().Game_Password = "pw";
        ASSERT_TRUE(harness_->Listen());
    }
    void TearDown() override
    {
        harness_.reset();
        TGameMenusTest::TearDown();
    }
    std::shared_ptr<TGameInfo> Server(const std::string& password) const
    {
        auto server = std::make_shared<TGameInfo>();
        server->IP = "127.0.0.1";
        server->Port = harness_->Port;
        server->Password = password;
        return server;
    }
    static Ref<TMessageBoxMenuDialog> OpenBox() { return std::dynamic_pointer_cast<TMessageBoxMenuDialog>(TMenuScreen::ActiveDialog); }

    std::unique_ptr<TSessionHarness> harness_;
};

TEST_F(JoinLoopbackTest, AWrongPasswordIsRefusedWithItsMessageAndTheRightOneJoins)
{
    NetworkConfig().Profile_Username = "Bob";
    TMachine guest{"guest"};
    EXPECT_EQ(guest.Act([&] { return TJoinMenuScreen::ConnectToServer(Server("nope")); }), 0);
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_EQ(OpenBox()->Text, "The password given was invalid, server refused connection.");

    TMenuScreen::ResetMenuSystem();
    TMachine player{"player"};
    ASSERT_EQ(player.Act([&] { return TJoinMenuScreen::ConnectToServer(Server("pw")); }), 1);
    EXPECT_EQ(OpenBox(), nullptr);
    ASSERT_TRUE(harness_->StepUntil([&] { return harness_->Host.Act([] { return CurrentNetwork().ClientList.Count(); }) == 1; }));

    player.Act([&] {
        auto& session = MenuSessionServices();
        EXPECT_EQ(session.RemoteAddress(), "127.0.0.1");
        EXPECT_EQ(session.RemotePort(), harness_->Port);
        const auto participants = session.Participants();
        ASSERT_EQ(participants.size(), 1u);
        EXPECT_EQ(participants[0].Username, "Bob");
        EXPECT_EQ(std::make_tuple(participants[0].Red, participants[0].Green, participants[0].Blue),
                  std::make_tuple(248, 0, 0))
            << "participant 0's chat colour";
        session.CloseSession();
    });
    player.Act([] { EXPECT_EQ(CurrentNetwork().Socket, nullptr); });
    guest.Act([] { CurrentNetwork().Close(); });
}

}  // namespace
