// The player's walking, wall sliding, ledge jumps, speed and the packets its owner sends.
#include "engine/graphics/image.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_codes.h"
#include "engine/input/key_input.h"
#include "game/in_game_menu_services.h"
#include "net/packet_catalogue.h"
#include "platform/input/input_device.h"
#include "player_test_support.h"

#include <cmath>

namespace {

// These tests move players over small maps written as text, where # is wall, . is floor and 2 is a
// ledge that is jumped southwards. Some set the input fields and call MoveBasedOnDelta directly;
// others hold a key through the _moveBot fields and let Tick advance the clock and run the full
// Update, which also covers waiting, jumping, sending and the input gates. Time comes from now_
// alone, so waits are counted in steps of 20 ms.
class PlayerMovementTest : public PlayerTest {
protected:
    // One update of every player 20 ms after the last.
    void Tick(TPlayer& player)
    {
        now_ += 20;
        player.Update();
    }
};

// Tiles are 16 pixels, so the floor reaches from 16 to 144 across and from 16 to 80 down.
const std::vector<std::string> OPEN_ROOM = {
    "##########",
    "#........#",
    "#........#",
    "#........#",
    "#........#",
    "##########",
};

// The two axes are tried separately: a blocked one is dropped and the other keeps its full step. A
// diagonal is not shortened, so a delta of 1 gives 1 on both axes. The box is 10 wide, so at 16 *
// 9 - 10 = 134 its right side touches the wall at 144.
TEST_F(PlayerMovementTest, WalksDiagonallyAtFullSpeedAndSlidesAlongWalls)
{
    UseMap(OPEN_ROOM);
    struct MoveCase {
        const char* what;
        float boxX, boxY;
        int up, right;
        float delta;
        float expectDX, expectDY;
    } cases[] = {
        {"diagonal moves fully on both axes", 40, 40, 1, 1, 1, 1, -1},
        {"a wall on the right: slides up", 16 * 9 - 10, 40, 1, 1, 1, 0, -1},
        {"a wall above: slides right", 40, 16, 1, 1, 1, 1, 0},
        {"the corner: stays", 16 * 9 - 10, 16, 1, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        auto player = PlayerWithBoxAt(0, c.boxX, c.boxY);
        player->_upDown = c.up;
        player->_rightDown = c.right;
        const float x = player->X, y = player->Y;
        player->MoveBasedOnDelta(c.delta);
        EXPECT_FLOAT_EQ(player->X - x, c.expectDX) << c.what;
        EXPECT_FLOAT_EQ(player->Y - y, c.expectDY) << c.what;
        // Removes the avatar so that the next case starts without a second one standing in the
        // room.
        player->Dispose();
    }
}

// The movement bot walks its avatar round corners to the only tile it may head for: the feet,
// which collide, follow the path, not the picture's centre a tile above them.
TEST_F(PlayerMovementTest, TheMovementBotWalksTheAvatarAlongItsPathRoundCorners)
{
    const std::vector<std::string> rows = {
        "############",
        "#GG........#",
        "#GG........#",
        "#########..#",
        "#########..#",
        "#..........#",
        "#..........#",
        "############",
    };
    UseMap(rows);
    // All floor is inside; every tile but the goal's has something standing on it.
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int column = 0; column < static_cast<int>(rows[0].size()); ++column) {
            TMapTile& tile = *CurrentMap->Layer(0)->Tile(column, row);
            tile.InsideArea = rows[row][column] == '#' ? 0 : 1;
            // An entity on top only rules a tile out as a destination. The tiles marked . must
            // stay walkable, or no way would lead to the goal.
            tile.StaticEntityOnTop = rows[row][column] == '.' ? 1 : 0;
        }
    // Starts at the lower left, so the path runs right, up through the two-tile gap and back left,
    // with a corner at each turn.
    auto player = OwnAvatarWithBoxAt(20, 16 * 5 + 1);
    // The avatars' picture: 64 pixels square, the collision box low in it.
    player->Image = std::make_shared<TImage>();
    player->Image->Width = player->Image->Height = 64;
    const auto inGoal = [&] {
        // The middle of the 10 by 14 collision box. The goal's two by two tiles span the pixels
        // from 16 to 48 both ways.
        const float feetX = BoxX(*player) + 5, feetY = BoxY(*player) + 7;
        return feetX > 16 && feetX < 48 && feetY > 16 && feetY < 48;
    };
    // Gives up after 2000 steps, 40 seconds of game time. The bot is asked before each Tick, so
    // every update walks on its latest choice.
    for (int i = 0; i < 2000 && !inGoal(); ++i) {
        player->UpdateMovementBot();
        Tick(*player);
    }
    EXPECT_TRUE(inGoal()) << "stopped with its box at " << BoxX(*player) << "," << BoxY(*player);
}

TEST_F(PlayerMovementTest, BoxedInStays)
{
    // One free tile, from 16 to 32. The box covers 19 to 29 across and 17 to 31 down, which leaves
    // 3 pixels at the sides and 1 above and below. A step of 8 is refused whole and not shortened
    // to the space left.
    UseMap({"###", "#.#", "###"});
    auto player = PlayerWithBoxAt(0, 19, 17);
    for (auto* input : {&player->_upDown, &player->_downDown, &player->_leftDown, &player->_rightDown}) {
        *input = 1;
        player->MoveBasedOnDelta(8);
        *input = 0;
    }
    EXPECT_FLOAT_EQ(BoxX(*player), 19);
    EXPECT_FLOAT_EQ(BoxY(*player), 17);
}

TEST_F(PlayerMovementTest, PushingSouthIntoALedgeJumpsToTheFirstFreePointAfter350ms)
{
    UseMap({
        "#####",
        "#...#",
        "#...#",
        "#222#",
        "#...#",
        "#...#",
        "#####",
    });
    // The box's bottom 4 pixels above the ledge row (row 3 starts at 48).
    auto player = OwnAvatarWithBoxAt(20, 48 - 14 - 4);
    // South stays held through the wait and the jump; nothing lets it go.
    player->_moveBotDown = 1;
    int64_t touched = 0;
    for (int i = 0; i < 100 && player->_jumping == 0; ++i) {
        Tick(*player);
        // Notes the first tick at which the box's bottom, 14 below its top, reaches the ledge at
        // 48. The wait is measured from here.
        if (touched == 0 && BoxY(*player) + 14 >= 48) touched = now_;
    }
    ASSERT_EQ(player->_jumping, 1);
    ASSERT_NE(touched, 0);
    // Updates come every 20 ms, so the jump cannot start at exactly 350. The bounds allow one tick
    // less and two ticks more.
    EXPECT_GT(now_ - touched, 350 - 20) << "waits while pushing";
    EXPECT_LE(now_ - touched, 350 + 40);
    // The box begins 43 pixels below the player's Y, so this puts its top at 64, the start of the
    // row after the ledge.
    EXPECT_FLOAT_EQ(player->_jumpEndY + 43, 64) << "the first free point below the ledge";
    // A jump takes 8 ms for each pixel: 30 pixels would last 240 ms.
    EXPECT_FLOAT_EQ(player->_jumpDuration, (player->_jumpEndY - player->_jumpStartY) * 8.0f);
    for (int i = 0; i < 100 && player->_jumping == 1; ++i) Tick(*player);
    EXPECT_EQ(player->_jumping, 0);
    EXPECT_FLOAT_EQ(BoxY(*player), 64);
}

// Each walk lasts 60 ticks, 1200 ms, far beyond the 350 ms wait, so a jump that was going to
// happen would have started.
TEST_F(PlayerMovementTest, LedgesFacedTheWrongWayOrWithNothingBeyondOnlyBlock)
{
    UseMap({
        "#####",
        "#...#",
        "#222#",
        "#...#",
        "#...#",
        "#####",
    });
    auto player = OwnAvatarWithBoxAt(20, 48 + 2);
    player->_moveBotUp = 1;
    for (int i = 0; i < 60; ++i) Tick(*player);
    EXPECT_EQ(player->_jumping, 0) << "north against a south ledge";
    // The avatar walked the 2 pixels up to the ledge's lower side at 48 and was held there like at
    // a wall.
    EXPECT_FLOAT_EQ(BoxY(*player), 48);
    player->Dispose();

    UseMap({
        "#...#",
        "#...#",
        "#222#",
    });
    // The ledge is the map's last row, starting at 32. The box's bottom is 2 pixels above it, and
    // there is no row beyond to land in.
    auto edge = OwnAvatarWithBoxAt(20, 32 - 14 - 2);
    edge->_moveBotDown = 1;
    for (int i = 0; i < 60; ++i) Tick(*edge);
    EXPECT_EQ(edge->_jumping, 0) << "no free point before the map's edge";
    float x = 0, y = 0;
    EXPECT_FALSE(edge->CalculateJump(x, y));
}

// Health lowers speed by up to 0.3, and the buff and weapon scales multiply it. Health counts as
// full from half a point below the maximum: 50 of 100 gives 1 - (1 - 50 / 99.5) * 0.3, about
// 0.851, and the share is capped at 1, as 100 / 99.5 would otherwise give more than full speed.
TEST_F(PlayerMovementTest, SpeedFollowsHealthWeaponAndBuff)
{
    DefineWeapon("Heavy", 3)->Settings_Speed_Scale = 0.5f;
    auto player = GiveAvatar(Participant(0));
    struct SpeedCase {
        float health, maxHealth, buff;
        bool heavy;
        float expected;
    } cases[] = {
        {100, 100, 1, false, 1.0f},
        {50, 100, 1, false, 1 - (1 - 50 / 99.5f) * 0.3f},
        {0, 100, 1, false, 0.7f},
        {0.2f, 0.5f, 1, false, 1.0f},  // no division by a maximum at the threshold
        {100, 100, 1.5f, false, 1.5f},
        {100, 100, 1, true, 0.5f},
    };
    // One player runs through the whole table and nothing takes its weapon away, so the heavy case
    // has to stay last.
    for (const auto& c : cases) {
        player->_health = c.health;
        player->_maxHealth = c.maxHealth;
        player->_buffSpeedModifier = c.buff;
        if (c.heavy) player->ChangeWeapon("Heavy", 0);
        EXPECT_NEAR(player->GetSpeed(), c.expected, 1e-5) << c.health << "/" << c.maxHealth;
        EXPECT_TRUE(std::isfinite(player->GetSpeed()));
    }
    EXPECT_NEAR(1 - (1 - 50 / 99.5f) * 0.3f, 0.851f, 0.001f);
}

TEST_F(PlayerMovementTest, TheOwnerReportsInputAtOnceOnChangeAndEveryTickRateWhileHeld)
{
    UseMap(OPEN_ROOM);
    // Keeps the packets instead of sending them, so they can be counted by id and read back.
    auto link = std::make_shared<TKeptPacketStream>();
    CurrentNetwork().Stream = link;
    auto player = OwnAvatarWithBoxAt(40, 40);
    Tick(*player);
    EXPECT_EQ(link->CountOf(PACKET_PLAYER_INPUT), 0) << "nothing changed yet";

    player->_moveBotRight = 1;
    Tick(*player);
    ASSERT_EQ(link->CountOf(PACKET_PLAYER_INPUT), 1) << "an input change goes out at once";
    EXPECT_EQ(link->Sent.back().Payload[0], 2) << "bit 2: right";
    // The inputs, X, Y, the direction and an integer: 14 bytes, the layout the host test below
    // builds by hand.
    ASSERT_EQ(link->Sent.back().Payload.size(), 1u + 4 + 4 + 1 + 4);
    // These two ticks end 40 ms after the packet, still inside the interval; the third one reaches
    // 60.
    Tick(*player);
    Tick(*player);
    EXPECT_EQ(link->CountOf(PACKET_PLAYER_INPUT), 1) << "held input waits for the tick rate";
    Tick(*player);
    EXPECT_EQ(link->CountOf(PACKET_PLAYER_INPUT), 2) << "60 ms after the last send";

    state_->_chatWindowInvisible = 0;
    Tick(*player);
    ASSERT_EQ(link->CountOf(PACKET_PLAYER_STATE), 1) << "opening the chat";
    for (const auto& packet : link->Sent)
        if (packet.ID == PACKET_PLAYER_STATE) {
            EXPECT_EQ(packet.Payload, (std::vector<uint8_t>{0, 1, 0}));
        }
    Tick(*player);
    EXPECT_EQ(player->_rightDown, 0) << "typing closes the input gate from the next update";
    EXPECT_EQ(link->CountOf(PACKET_PLAYER_STATE), 1);
    CurrentNetwork().Stream = nullptr;
}

// The move key is held throughout, so the step at the end shows that only the screens had kept the
// avatar in place.
TEST_F(PlayerMovementTest, AMenuScreenOrAnInGamePanelTakesTheKeys)
{
    UseMap(OPEN_ROOM);
    auto player = OwnAvatarWithBoxAt(40, 40);
    player->_moveBotRight = 1;
    bool menuShown = true, panelOpen = false;
    // The functions read the local flags at each call, so changing a flag opens or closes the
    // screen without setting the function again.
    InGameMenuServices().MenuScreenShown = [&] { return menuShown; };
    InGameMenuServices().InGameUIOpen = [&] { return panelOpen; };
    const float x = player->X;
    Tick(*player);
    EXPECT_FLOAT_EQ(player->X, x) << "a menu screen is shown";
    menuShown = false;
    panelOpen = true;
    Tick(*player);
    EXPECT_FLOAT_EQ(player->X, x) << "an in-game panel is open";
    panelOpen = false;
    Tick(*player);
    EXPECT_GT(player->X, x);
}

// The message box takes the interact key while it is open, also a press made before it opened
// or while it closes: interact is reported again only after the key has been let go.
TEST_F(PlayerMovementTest, AMessageBoxTakesTheInteractKeyUntilItIsLetGo)
{
    UseMap(OPEN_ROOM);
    InitializeKeyTables();
    UnBindAll();
    BindKey(69, "interact");
    auto player = OwnAvatarWithBoxAt(40, 40);
    // One step sets the key and the box, runs one tick and gives the interact value expected after
    // it. The steps build on each other, since whether a held key counts depends on what happened
    // while it was down.
    struct TStep {
        const char* What;
        bool KeyDown;
        int32_t BoxState;
        int32_t Reported;
    };
    const TStep steps[] = {
        {"a press, no box", true, TGameState::MESSAGE_BOX_CLOSED, 1},
        {"a box opens under the held key", true, TGameState::MESSAGE_BOX_OPENING, 0},
        {"the box open", true, TGameState::MESSAGE_BOX_OPENED, 0},
        {"the box gone, the key still down", true, TGameState::MESSAGE_BOX_CLOSED, 0},
        {"let go", false, TGameState::MESSAGE_BOX_CLOSED, 0},
        {"a new press", true, TGameState::MESSAGE_BOX_CLOSED, 1},
        {"a box opens while the key is up", false, TGameState::MESSAGE_BOX_OPENED, 0},
        {"that box closing", false, TGameState::MESSAGE_BOX_CLOSING, 0},
        {"a press the moment it has gone", true, TGameState::MESSAGE_BOX_CLOSED, 1},
        {"let go again", false, TGameState::MESSAGE_BOX_CLOSED, 0},
        {"another box", false, TGameState::MESSAGE_BOX_OPENED, 0},
        {"a press while it closes", true, TGameState::MESSAGE_BOX_CLOSING, 0},
        {"still down once it has gone", true, TGameState::MESSAGE_BOX_CLOSED, 0},
    };
    for (const auto& step : steps) {
        if (step.KeyDown)
            PressKey("interact");
        else
            ReleaseKey("interact");
        // Set together with the key and before the tick, so the update sees both changes at once.
        state_->_messageBoxState = step.BoxState;
        Tick(*player);
        EXPECT_EQ(player->_interactDown, step.Reported) << step.What;
    }
    // Key states and bindings are shared, so they are emptied for the tests that follow.
    ResetInputPassTables();
    UnBindAll();
}

// F12 pressed and released on the keyboard, then the pass's poll.
void HitAimbotKey()
{
    // Down and up both arrive before the poll, so the key is up again when the player is updated.
    // The toggle has to come from the recorded hit, not from the key being held.
    CurrentInput().KeyEvent(TPlayer::AIMBOT_KEY_CODE, true);
    CurrentInput().KeyEvent(TPlayer::AIMBOT_KEY_CODE, false);
    PollInput();
}

TEST_F(PlayerMovementTest, OnlyADevelopersAvatarTogglesTheAimbot)
{
    UseMap(OPEN_ROOM);
    auto player = OwnAvatarWithBoxAt(40, 40);
    ResetInputPassTables();
    HitAimbotKey();
    Tick(*player);
    EXPECT_EQ(player->_aimbotEnabled, 0) << "not a developer";
    TNetworkClient::FindByID(0)->_usergroups = {"developer"};
    // Forgets the hit that was refused, which could otherwise count as soon as the participant is
    // in the group.
    ResetInputPassTables();
    PollInput();  // a pass without hits
    Tick(*player);
    EXPECT_EQ(player->_aimbotEnabled, 0);
    HitAimbotKey();
    Tick(*player);
    EXPECT_EQ(player->_aimbotEnabled, 1) << "the group in any letter case";
    HitAimbotKey();
    Tick(*player);
    EXPECT_EQ(player->_aimbotEnabled, 0) << "toggles";
    ResetInputPassTables();
    CurrentInput().FlushKeys();
}

TEST_F(PlayerMovementTest, TheHostTakesReportedPositionsOnlyInsideTheMap)
{
    UseMap(OPEN_ROOM);
    BeHost();
    auto player = PlayerWithBoxAt(0, 40, 40);
    // Builds the payload in the order the owner sends it: inputs, X, Y, direction and an integer.
    const auto packet = [](uint8_t inputs, float x, float y, uint8_t direction) {
        TBankStream stream(std::make_shared<TBank>());
        stream.WriteByte(inputs);
        stream.WriteFloat(x);
        stream.WriteFloat(y);
        stream.WriteByte(direction);
        stream.WriteInt(0);
        return std::vector<uint8_t>(stream.Bank()->Buf(), stream.Bank()->Buf() + stream.Bank()->Size());
    };
    const auto apply = [&](const std::vector<uint8_t>& bytes) {
        TBankStream in(std::make_shared<TBank>(bytes));
        player->ApplyInputPacket(in);
    };
    // Left, fire and alternative fire in one byte, 1 + 16 + 128 = 145, with a position on the map
    // and a valid direction.
    apply(packet(1 | 16 | 128, 30, 20, 6));
    EXPECT_FLOAT_EQ(player->X, 30);
    EXPECT_FLOAT_EQ(player->Y, 20);
    EXPECT_EQ(player->_direction, 6);
    EXPECT_EQ(player->_leftDown, 1);
    EXPECT_EQ(player->_fireDown, 1);
    EXPECT_EQ(player->_altFireDown, 0) << "the host does not take alt fire";

    // Each packet has one bad value: NaN, infinity, an X outside the 160 pixels of the map, or a
    // direction above 7. The first four carry the valid direction 3, yet 6 remains, so a packet
    // with a bad position is dropped whole.
    for (const auto& forged : {packet(0, NAN, 20, 3), packet(0, 30, INFINITY, 3), packet(0, 5000, 20, 3),
                               packet(0, -30, 20, 3), packet(0, 30, 20, 9)}) {
        apply(forged);
        EXPECT_FLOAT_EQ(player->X, 30);
        EXPECT_FLOAT_EQ(player->Y, 20);
        EXPECT_EQ(player->_direction, 6);
    }
}

}  // namespace
