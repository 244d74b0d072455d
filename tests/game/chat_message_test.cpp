// The chat list: commands of a typed line, the tagged display text, participants' names in
// their colours, the fade and the cap of twenty lines.
#include "engine/graphics/text_tags.h"
#include "game/chat_message.h"
#include "game/hud_wiring.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_game_interface.h"
#include "platform/clock.h"
#include "support/net_machines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The tests work on process-wide state: the static message list, its Changed flag, the current
// network and the clock. The fixture swaps in an empty network and a clock it controls, then
// restores the network. ParseChat turns a typed line into a message at the front of the list or an
// answer from sender -1; Create colours names while storing the text, GetDisplayText adds the
// sender's tag, and UpdateOnScreen sets the fade from the clock. The relay test at the end has no
// fixture and sends a line through a loopback session.
class ChatTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Taking shared ownership keeps the replaced network alive, so TearDown can put the same
        // object back.
        previous_ = std::static_pointer_cast<TNetwork>(CurrentNetwork().shared_from_this());
        SetCurrentNetwork(std::make_shared<TNetwork>());
        WireHudServices();
        // The lambda captures the fixture, so TearDown has to remove it; a later clock reading
        // would otherwise call into a destroyed object.
        SetClockSource([this] { return now_; });
        TChatMessage::Messages.clear();
        TChatMessage::Changed = 0;
    }
    void TearDown() override
    {
        TChatMessage::Messages.clear();
        SetClockSource(nullptr);
        SetCurrentNetwork(previous_);
    }

    std::shared_ptr<TNetworkClient> Participant(int32_t id, const std::string& name)
    {
        // Create makes the participant known to the current network: tests drop the pointer
        // returned here and the name is still found.
        auto participant = TNetworkClient::Create();
        participant->_id = id;
        participant->_username = name;
        return participant;
    }
    std::shared_ptr<TNetworkClient> Local(int32_t id, const std::string& name)
    {
        auto participant = Participant(id, name);
        participant->_isSelf = 1;
        CurrentNetwork().LocalClient = participant;
        return participant;
    }
    // The newest line's text, or "" when ParseChat made none.
    std::string NewestLine() const
    {
        return TChatMessage::Messages.empty() ? "" : TChatMessage::Messages.front()->Message;
    }

    int64_t now_ = 50000;
    std::shared_ptr<TNetwork> previous_;
};

struct ParseChatCase {
    const char* typed;
    const char* line;    // the newest line afterwards ("" none)
    int32_t to, from, action;
};

TEST_F(ChatTest, TypedLinesAndCommandsAnswerAsWritten)
{
    Local(0, "Alice");
    Participant(1, "Bob");
    // Alice is 0 and Bob 1, so a public line goes from 0 to -1, a private one from 0 to 1, and
    // ParseChat's own answers come from -1. Commands match in either case, and the double space in
    // "waves  twice" shrinks to one.
    const std::vector<ParseChatCase> cases = {
        {"hello there", "hello there", -1, 0, 0},
        {"   ", "", 0, 0, 0},
        {"/me waves", "waves", -1, 0, 1},
        {"/ACTION waves  twice", "waves twice", -1, 0, 1},
        {"/me", "Invalid number of parameters.", -1, -1, 0},
        {"/msg bob psst", "psst", 1, 0, 0},
        {"/MSG BOB psst there", "psst there", 1, 0, 0},
        {"/msg bob", "Invalid number of parameters.", -1, -1, 0},
        {"/msg alice hi", "You can't pm yourself, stupid!", -1, -1, 0},
        {"/msg carol hi", "Username not found.", -1, -1, 0},
        {"/nick", "Invalid number of parameters.", -1, -1, 0},
        {"/nick abcdefghijklmnop", "Nickname must be less than 15 chracters.", -1, -1, 0},
        {"/irc hello", "Not connected to IRC.", -1, -1, 0},
        {"/irc", "Invalid number of parameters.", -1, -1, 0},
        {"/dance", "Unknown command.", -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TChatMessage::Messages.clear();
        TChatMessage::ParseChat(c.typed);
        EXPECT_EQ(TChatMessage::InputText, c.typed);
        ASSERT_EQ(NewestLine(), c.line);
        if (TChatMessage::Messages.empty()) continue;
        const auto& made = *TChatMessage::Messages.front();
        EXPECT_EQ(made.ToID, c.to);
        EXPECT_EQ(made.FromID, c.from);
        EXPECT_EQ(made.Action, c.action);
    }
}

TEST_F(ChatTest, ANicknameOfFifteenCharactersIsAccepted)
{
    Local(0, "Alice");
    // This name has 15 letters, one fewer than the refused one in the table above. A successful
    // change adds no local line, so the empty list shows that it was accepted.
    TChatMessage::ParseChat("/nick abcdefghijklmno");
    EXPECT_TRUE(TChatMessage::Messages.empty());
}

TEST_F(ChatTest, DisplayTextByKind)
{
    struct DisplayCase {
        int32_t from, to, action;
        std::string username, message, shown;
    };
    // Action picks the form: 0 puts the name in angle brackets before the text, 1 sets name and
    // text between asterisks, 2 the text alone, and 7 gives an empty string. Sender 99, whom no
    // participant matches, gets the same colour as "Server".
    const std::vector<DisplayCase> cases = {
        {0, -1, 0, "Alice", "hi", "<[c=496,0,0]Alice[/c]> hi"},
        {1, 0, 0, "Bob", "psst", "<[c=48,256,496](PM) Bob[/c]> psst"},
        {1, -1, 1, "Bob", "waves", "[c=48,256,496]* Bob waves *[/c]"},
        {-1, -1, 2, "Server", "Bob joined.", "[c=256,256,256]* Bob joined. *[/c]"},
        {-1, -1, 0, "IRC - zed", "yo", "<[c=144,238,144]IRC - zed[/c]> yo"},
        {-1, -1, 0, "Server", "[c=255", "<[c=256,256,256]Server[/c]> [c=255]"},
        {-1, -1, 7, "Server", "anything", ""},
        {99, -1, 0, "Server", "odd", "<[c=256,256,256]Server[/c]> odd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Create is bypassed, so the text reaches GetDisplayText without the name colouring and
        // escaping done there.
        TChatMessage message;
        message.FromID = c.from;
        message.ToID = c.to;
        message.Action = c.action;
        message.Username = c.username;
        message.Message = c.message;
        EXPECT_EQ(message.GetDisplayText(), c.shown);
    }
}

TEST_F(ChatTest, NamesAreColouredOnceAndPlayersCannotWriteTags)
{
    // These names are picked to trip a simple replacement: an empty one, "c" and "0", which touch
    // in "c0" and also occur inside colour tags such as [c=510,480,50], and a bracketed one stored
    // escaped, as the message text will be. Replacing names one after another would colour parts
    // of tags already inserted.
    Participant(0, "");
    Participant(1, "c");
    Participant(2, "0");
    Participant(3, EscapeBBCode("[x]"));
    const auto made = TChatMessage::Create("c0 said [x] [b]loud[/b]", -1, 1, 0);
    const std::string escapedX = EscapeBBCode("[x]");
    EXPECT_EQ(made->Message, "[c=48,256,496]c[/c][c=32,336,128]0[/c] said [c=510,480,50]" + escapedX + "[/c] " +
                                 EscapeBBCode("[b]loud[/b]"));
    EXPECT_EQ(made->Username, "c");

    // With sender -1 the tags in the text are kept instead of escaped, and the name inside them is
    // still coloured, which nests one tag in another.
    const auto system = TChatMessage::Create("[c=0,200,0]c[/c] ranked up", -1, -1, 2);
    EXPECT_EQ(system->Message, "[c=0,200,0][c=48,256,496]c[/c][/c] ranked up");
    EXPECT_EQ(system->Username, "Server");
}

TEST_F(ChatTest, ListKeepsTwentyNewestFirstAndFades)
{
    for (int i = 0; i < 21; ++i) TChatMessage::Create("line " + std::to_string(i), -1, -1, 0);
    ASSERT_EQ(TChatMessage::Messages.size(), 20u);
    EXPECT_EQ(TChatMessage::Messages.front()->Message, "line 20");
    EXPECT_EQ(TChatMessage::Messages.back()->Message, "line 1");
    EXPECT_EQ(TChatMessage::Changed, 1);

    const auto newest = TChatMessage::Messages.front();
    // The three checks fall 7000, 7500 and 9000 ms after creation. Alpha is 1 up to 7000 and then
    // loses 1 per second: 1 - 0.5 = 0.5, then 1 - 2 = -1. It is not held at 0, and a faded line
    // stays in the list.
    now_ += 7000;
    TChatMessage::UpdateOnScreen();
    EXPECT_FLOAT_EQ(newest->Alpha, 1.0f);
    now_ += 500;
    TChatMessage::UpdateOnScreen();
    EXPECT_FLOAT_EQ(newest->Alpha, 0.5f);
    now_ += 1500;
    TChatMessage::UpdateOnScreen();
    EXPECT_FLOAT_EQ(newest->Alpha, -1.0f);
    EXPECT_EQ(TChatMessage::Messages.size(), 20u);

    newest->Dispose();
    EXPECT_EQ(TChatMessage::Messages.front()->Message, "line 19");
}

// A "/me" line typed on one client reaches another through the host as an action, under the
// name that client knows the sender by.
TEST(ChatRelay, AnActionReachesTheOtherClientUnderTheSendersName)
{
    WireHudServices();
    TChatMessage::Messages.clear();
    {
        TLoopbackSession session(2);
        // Act runs this as client 1, so the record for id 0 belongs to the receiver, which looks
        // the sender's name up there.
        session.Client(1).Act([] {
            auto sender = TNetworkClient::Create();
            sender->_id = 0;
            sender->_username = "Alice";
        });
        session.Client(0).Act([] { TChatMessage::ParseChat("/me waves"); });
        ASSERT_EQ(TChatMessage::Messages.size(), 1u) << "the sender's own copy";
        // Both clients share the static list in this process, so the receiver's copy arrives as
        // the second entry. The pump keeps updating all the machines because the line has to pass
        // through the host.
        ASSERT_TRUE(PumpUntil([] { return TChatMessage::Messages.size() == 2; }, [&] {
            ENet_UpdateSockets();
            session.UpdateAll();
        }));
        const auto& received = *TChatMessage::Messages.front();
        EXPECT_EQ(received.Username, "Alice");
        EXPECT_EQ(received.FromID, 0);
        EXPECT_EQ(received.Action, TChatMessage::ACTION_ACTION);
        EXPECT_EQ(received.GetDisplayText(), "[c=496,0,0]* Alice waves *[/c]");
    }
    TChatMessage::Messages.clear();
    NetworkGameServices().ShowChat = nullptr;
}

}  // namespace
