// The player's world events: their bytes, who the host takes them from, and what damage,
// kills, gifts and buffs do.
#include "engine/log_capture.h"
#include "engine/object_record.h"
#include "net/send_authority.h"
#include "player_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// These tests follow a player's world event from end to end. The Invoke methods write its payload,
// WorldEventRefusal decides whether the host takes it from a client, and RecieveWorldEvent or
// ApplyEvents carries it out on the avatar. The fixture seats two participants, with client ids 0
// and 1, and gives each an avatar. A test picks its role with BeHost or BeLocal before it acts,
// because the same Damage call changes health on the host but on a client at most queues an event.
class PlayerEventsTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        DefineWeapon("Pistol", 0, "semi");
        a_ = Participant(0);
        a_->_username = "A";
        b_ = Participant(1);
        b_->_username = "B";
        CurrentNetwork().ClientList.AddLast(a_);
        CurrentNetwork().ClientList.AddLast(b_);
        playerA_ = GiveAvatar(a_);
        playerB_ = GiveAvatar(b_);
        // Fixed ids let the tests spell out payloads by hand: playerB_ is the four bytes 11, 0, 0,
        // 0.
        playerA_->UniqueID = 10;
        playerB_->UniqueID = 11;
    }
    // Copies the floats as they lie in memory, four bytes each. On a little-endian machine 25
    // becomes 00 00 C8 41.
    static std::vector<uint8_t> Floats(std::initializer_list<float> values)
    {
        std::vector<uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    }
    // The first list is taken by value and extended, so calls can be nested and the caller's list
    // stays as it was.
    static std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // An event of the player with that payload, as a peer would send it.
    static Ref<TWorldEvent> Event(const Ref<TPlayer>& player, int32_t id, const std::vector<uint8_t>& payload)
    {
        auto event = TWorldEvent::Create(id, player);
        event->Stream->WriteBytes(payload.data(), static_cast<int64_t>(payload.size()));
        // Writing leaves the position at the end. Without going back, the receiver would start
        // reading past the payload.
        event->Stream->Seek(0);
        return event;
    }

    Ref<TNetworkClient> a_, b_;
    Ref<TPlayer> playerA_, playerB_;
};

// Pins the payload layouts byte for byte. Peers read these bytes by position, so a field that is
// added, dropped or reordered breaks the exchange and shows up here.
TEST_F(PlayerEventsTest, EventsAreWrittenAsTheWireHasThem)
{
    auto pistol = TWeapon::GetByName("Pistol")->Copy();
    pistol->Owner = a_;
    // Strings are a length byte and their characters, integers are four bytes with the lowest
    // first: 300 is 0x12C, so 2C 01 00 00. An absent entity is written as FF FF FF FF and an
    // absent weapon as an empty name, a lone 0 with nothing after it.
    struct GoldenCase {
        const char* what;
        std::function<void()> invoke;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"1 start fire", [&] { playerA_->_direction = 6; playerA_->InvokeStartFiring(); }, {6}},
        {"2 stop fire", [&] { playerA_->InvokeStopFiring(); }, {}},
        {"3 change weapon", [&] { playerA_->InvokeChangeWeapon("Rifle", 1); }, {5, 'R', 'i', 'f', 'l', 'e', 1}},
        {"4 modifier", [&] { playerA_->InvokeChangeWeaponModifier("Fire"); }, {4, 'F', 'i', 'r', 'e', 0}},
        {"5 drop", [&] { playerA_->InvokeDropWeapon(2); }, {2, 0}},
        {"6 damage with weapon", [&] { playerA_->InvokeDamage(12.5f, nullptr, pistol, 3, 4); },
         Join(Join(Floats({12.5f, 3, 4}), {0xFF, 0xFF, 0xFF, 0xFF, 6, 'P', 'i', 's', 't', 'o', 'l'}), {0})},
        {"6 damage without weapon", [&] { playerA_->InvokeDamage(5, playerB_, nullptr, -1, -1); },
         Join(Floats({5, -1, -1}), {11, 0, 0, 0, 0})},
        {"7 health", [&] { playerA_->InvokeGiveHealth(25); }, Floats({25})},
        {"8 kill", [&] { playerA_->InvokeKill(pistol, nullptr); },
         Join(Floats({-1}), {6, 'P', 'i', 's', 't', 'o', 'l', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"9 ammo", [&] { playerA_->InvokeChangeAmmo(300); }, {0x2C, 1, 0, 0, 0}},
        {"11 fire slot", [&] { playerA_->InvokeFireWeaponSlot(0, 1); }, {0, 1}},
        {"12 force fire", [&] { playerA_->InvokeForceFire(1); }, {1}},
        {"15 armour", [&] { playerA_->InvokeGiveArmour(10); }, Floats({10})},
    };
    // The table holds functions, so each event is made only here, directly before its bytes are
    // read back as the last one.
    for (const auto& c : cases) {
        c.invoke();
        EXPECT_EQ(LastEventBytes(), c.bytes) << c.what;
    }
    // The avatar gets a weapon in slot 0 before the slot event asks for that slot.
    playerA_->ChangeWeapon("Pistol", 0);
    playerA_->InvokeChangeWeaponSlot(0);
    EXPECT_EQ(LastEventBytes(), (std::vector<uint8_t>{0})) << "10 slot";
    auto buff = std::make_shared<TFullRegenBuff>();
    buff->Duration = 300;
    playerA_->InvokeGiveBuff(buff);
    const auto buffBytes = LastEventBytes();
    // The length byte and the 14 letters of the type name take 15 bytes. More than that must be
    // there, so the name below lies inside the list and the buff's fields follow it.
    ASSERT_GT(buffBytes.size(), 15u);
    EXPECT_EQ(std::string(buffBytes.begin() + 1, buffBytes.begin() + 1 + buffBytes[0]), "TFullRegenBuff");
}

// Judges every event as if a_ had sent it. On its own avatar a client may report firing, damage,
// death and a slot change, but not hand itself health, armour, weapons, ammo or buffs; on
// another's avatar nothing in the table is accepted.
TEST_F(PlayerEventsTest, TheHostTakesFromAClientOnlyItsOwnAvatarsEventsWithSaneValues)
{
    // The last six cases are refused for a value, not for the sender. There are eight directions,
    // 0 to 7, and six weapon slots, 0 to 5, so 9, 7 and 6 are out of range. NaN needs a case of
    // its own because every ordering comparison with it is false, so a plain test for less than
    // zero would let it through.
    struct AuthorityCase {
        const char* what;
        Ref<TPlayer> target;
        int32_t id;
        std::vector<uint8_t> payload;
        bool accepted;
    } cases[] = {
        {"1 on its own", playerA_, 1, {3}, true},
        {"2 on its own", playerA_, 2, {}, true},
        {"6 on its own", playerA_, 6, Join(Floats({20, 1, 1}), {0xFF, 0xFF, 0xFF, 0xFF, 0}), true},
        {"8 on its own", playerA_, 8, Join(Floats({-1}), {0, 0xFF, 0xFF, 0xFF, 0xFF}), true},
        {"10 on its own", playerA_, 10, {2}, true},
        {"7 heals itself", playerA_, 7, Floats({100}), false},
        {"15 arms itself", playerA_, 15, Floats({100}), false},
        {"3 gives itself a weapon", playerA_, 3, {6, 'P', 'i', 's', 't', 'o', 'l', 0}, false},
        {"4 gives itself a modifier", playerA_, 4, {1, 'x', 0}, false},
        {"9 gives itself ammo", playerA_, 9, {0xFF, 0, 0, 0, 0}, false},
        {"14 gives itself a buff", playerA_, 14, {5, 'T', 'B', 'u', 'f', 'f'}, false},
        {"12 from nobody", playerA_, 12, {1}, false},
        {"6 hurts another", playerB_, 6, Join(Floats({20, 1, 1}), {0xFF, 0xFF, 0xFF, 0xFF, 0}), false},
        {"8 kills another", playerB_, 8, Join(Floats({-1}), {0, 0xFF, 0xFF, 0xFF, 0xFF}), false},
        {"254 disposes another", playerB_, 254, {}, false},
        {"negative damage heals", playerA_, 6, Join(Floats({-50, 1, 1}), {0xFF, 0xFF, 0xFF, 0xFF, 0}), false},
        {"NaN damage", playerA_, 6, Join(Floats({NAN, 1, 1}), {0xFF, 0xFF, 0xFF, 0xFF, 0}), false},
        {"direction 9", playerA_, 1, {9}, false},
        {"slot 7", playerA_, 10, {7}, false},
        {"drop flag 2", playerA_, 5, {1, 2}, false},
        {"fire slot 6", playerA_, 11, {6, 0}, false},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh event read from its start, and it is judged but not carried out,
        // so no case changes the avatar for the next.
        const auto event = Event(c.target, c.id, c.payload);
        // An empty refusal text means the event is accepted.
        EXPECT_EQ(WorldEventRefusal(*event, *a_).empty(), c.accepted) << c.what;
    }
}

// Covers two rules of the host: armour is used up before health, and a death counts once however
// often it is reported.
TEST_F(PlayerEventsTest, TheHostSpendsArmourFirstAndKillsOnce)
{
    BeHost();
    playerA_->_armour = 30;
    playerA_->_health = 100;
    // Armour takes 30 of the 50 and is gone; the remaining 20 bring health from 100 to 80.
    playerA_->Damage(50, nullptr, nullptr, -1, -1);
    EXPECT_FLOAT_EQ(playerA_->_armour, 0);
    EXPECT_FLOAT_EQ(playerA_->_health, 80);

    state_->_score = 5000;
    TLogCapture log;
    // Far more than the 80 health left, so this is the deadly hit. Applying events twice and
    // calling Kill directly afterwards gives a second death several chances to slip through.
    playerA_->Damage(200, nullptr, nullptr, -1, -1);
    ApplyEvents();
    ApplyEvents();
    playerA_->Kill(-1, nullptr, nullptr);
    EXPECT_EQ(playerA_->_dead, 1);
    EXPECT_EQ(state_->_score, 4000) << "one death costs the score once";
    // The log is counted as well as the score, so a second run of the death that left the score
    // alone would still be noticed.
    const auto lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Killed player(id:0)"), 1);
    // The dead avatar is let go from both sides, by its participant and by the player list.
    EXPECT_EQ(a_->_player, nullptr);
    EXPECT_FALSE(PlayerList.Contains(playerA_.get()));
}

// Plays client a_ and gives the same hits to both avatars. Each client reports the damage of its
// own avatar, so a hit seen by several machines becomes one event and not one from each.
TEST_F(PlayerEventsTest, OnlyTheOwnClientTurnsItsHitsIntoDamage)
{
    BeLocal(a_);
    auto zombie = NewEntity<TEntity>();
    zombie->UniqueID = 77;
    playerB_->SlashedByZombie(10, zombie);
    playerB_->HitByAOE(nullptr, 10, 0);
    EXPECT_TRUE(CurrentNetwork().WorldEvents.empty()) << "another's avatar";
    playerA_->SlashedByZombie(10, zombie);
    // Asserted before back() is called, which is undefined on an empty list.
    ASSERT_EQ(CurrentNetwork().WorldEvents.size(), 1u);
    EXPECT_EQ(CurrentNetwork().WorldEvents.back()->ID, TPlayer::WORLD_EVENT_ID_DAMAGE);

    int panelsClosed = 0;
    // Counts the calls instead of closing anything, which shows whether damage asked for the panel
    // to be closed.
    InGameMenuServices().CloseInGameUI = [&] { ++panelsClosed; };
    playerB_->Damage(1, nullptr, nullptr, -1, -1);
    EXPECT_EQ(panelsClosed, 0);
    playerA_->Damage(1, nullptr, nullptr, -1, -1);
    EXPECT_EQ(panelsClosed, 1) << "a hurt own avatar closes the open panel";

    // Drops the earlier damage event, so the size checked below counts the kill alone.
    CurrentNetwork().WorldEvents.clear();
    // With 5 health left on both avatars, the 10 damage below is deadly for either one.
    playerA_->_health = 5;
    playerB_->_health = 5;
    playerB_->Damage(10, nullptr, nullptr, -1, -1);
    EXPECT_TRUE(CurrentNetwork().WorldEvents.empty()) << "a client never kills another's avatar";
    EXPECT_FLOAT_EQ(playerB_->_health, 5) << "nor changes health itself";
    // The same deadly damage on the own avatar asks for the death through an event.
    playerA_->Damage(10, nullptr, nullptr, -1, -1);
    ASSERT_EQ(CurrentNetwork().WorldEvents.size(), 1u);
    EXPECT_EQ(CurrentNetwork().WorldEvents.back()->ID, TPlayer::WORLD_EVENT_ID_KILL);
}

// Runs a damage and a kill event that name the Pistol. The receiver has to attach the owner to a
// copy, since writing it into the definition would give every later Pistol the same owner.
TEST_F(PlayerEventsTest, DamageAndKillEventsNameAWeaponCopyWithItsOwner)
{
    BeHost();
    auto definition = TWeapon::GetByName("Pistol");
    Ref<TWeapon> seen;
    // Without armour the whole 10 damage reaches health: 100 - 10 = 90.
    playerB_->_armour = 0;
    const auto payload = Join(Join(Floats({10, 1, 1}), {0xFF, 0xFF, 0xFF, 0xFF, 6, 'P', 'i', 's', 't', 'o', 'l'}), {0});
    playerB_->RecieveWorldEvent(Event(playerB_, TPlayer::WORLD_EVENT_ID_DAMAGE, payload));
    EXPECT_FLOAT_EQ(playerB_->_health, 90);
    EXPECT_EQ(definition->Owner, nullptr) << "the shared definition never takes an owner";

    playerB_->RecieveWorldEvent(Event(playerB_, TPlayer::WORLD_EVENT_ID_KILL,
                                      Join(Floats({-1}), {6, 'P', 'i', 's', 't', 'o', 'l', 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0xFF, 0xFF, 0xFF, 0xFF})));
    EXPECT_EQ(playerB_->_dead, 1);
    EXPECT_EQ(definition->Owner, nullptr);
    EXPECT_EQ(definition->Proxy, nullptr);
}

TEST_F(PlayerEventsTest, ObituariesNameKillerVictimAndWeapon)
{
    auto pistol = TWeapon::GetByName("Pistol")->Copy();
    // Each case needs its own copy because the owner is stored in the weapon. The plain pistol
    // stays without one and gives the text that names no killer.
    auto own = pistol->Copy();
    own->Owner = b_;
    auto others = pistol->Copy();
    others->Owner = a_;
    auto zombie = NewEntity<TEntity>();
    struct ObituaryCase {
        Ref<TWeapon> weapon;
        Ref<TEntity> zombie;
        std::string text;
    } cases[] = {
        {own, nullptr, "B committed suicide."},
        {others, nullptr, "A killed B with a [c=144,238,144]Pistol[/c]."},
        {pistol, nullptr, "B was shot to pieces."},
        {nullptr, zombie, "B was clawed to death."},
        {nullptr, nullptr, "B was killed in action."},
    };
    // The last argument, 1, is the client id of the victim b_. A weapon whose owner has that id
    // makes the death a suicide.
    for (const auto& c : cases) EXPECT_EQ(ObituaryText("B", c.weapon, c.zombie, 1), c.text);
    EXPECT_EQ(ObituaryText("B", others, nullptr, 1), "A killed B with a [c=144,238,144]Pistol[/c].");
}

// Gifts stop at 100 (90 + 50 would be 140), and a new buff ends the running one before it starts,
// so their modifiers do not pile up.
TEST_F(PlayerEventsTest, GiftsAreCappedAndBuffsRunOneAtATime)
{
    playerA_->_health = 90;
    playerA_->GiveHealth(50);
    EXPECT_FLOAT_EQ(playerA_->_health, 100);
    playerA_->_armour = 80;
    playerA_->GiveArmour(50);
    EXPECT_FLOAT_EQ(playerA_->_armour, 100);

    auto speed = std::make_shared<TIncreaseSpeedBuff>();
    playerA_->GiveBuff(speed);
    EXPECT_FLOAT_EQ(playerA_->_buffSpeedModifier, 1.5f);
    auto regen = std::make_shared<TFullRegenBuff>();
    regen->Duration = 10000;
    playerA_->_health = 40;
    playerA_->GiveBuff(regen);
    EXPECT_FLOAT_EQ(playerA_->_buffSpeedModifier, 1) << "the first buff finished";
    // Half of the 10000 ms: the regeneration has returned half of the missing 60, so 40 + 30 = 70.
    now_ += 5000;
    regen->Update(*playerA_);
    EXPECT_FLOAT_EQ(playerA_->_health, 70);
    BeHost();
    playerA_->Damage(30, nullptr, nullptr, -1, -1);
    EXPECT_FLOAT_EQ(playerA_->_health, 70) << "no damage meanwhile";
    // 10001 ms after the start, just past the duration. An Update result of 1 reports that the
    // buff is over.
    now_ += 5001;
    EXPECT_EQ(regen->Update(*playerA_), 1);

    auto instant = std::make_shared<TFullRegenBuff>();
    // There is no elapsed share to work out for a duration of 0, so this case needs its own path
    // to full health.
    instant->Duration = 0;
    playerA_->_health = 10;
    playerA_->GiveBuff(instant);
    instant->Update(*playerA_);
    EXPECT_FLOAT_EQ(playerA_->_health, 100) << "no duration fills at once";

    // Each value is read through a function so that it is fetched after GiveBuff and again after
    // Finish, not when the table is built. Apart from the ammo flag, whose rest value is 0, the
    // values are factors and rest at 1.
    struct BuffCase {
        Ref<TBuff> buff;
        std::function<float()> value;
        float during, after;
    } buffs[] = {
        {std::make_shared<TReduceDamageBuff>(), [&] { return playerA_->_buffDamageModifier; }, 0.5f, 1},
        {std::make_shared<TInfiniteHealthBuff>(), [&] { return playerA_->_buffDamageModifier; }, 0, 1},
        {std::make_shared<TIncreaseStrengthBuff>(), [&] { return playerA_->_buffStrengthModifier; }, 1.5f, 1},
        {std::make_shared<TUnlimitedAmmoBuff>(), [&] { return static_cast<float>(playerA_->_buffUnlimitedAmmo); }, 1, 0},
        {std::make_shared<TIncreaseMaxHealthBuff>(), [&] { return playerA_->_buffMaxHealthModifier; }, 1.5f, 1},
    };
    for (const auto& c : buffs) {
        playerA_->GiveBuff(c.buff);
        EXPECT_FLOAT_EQ(c.value(), c.during) << TypeIdOf(*c.buff)->Name();
        // Finish is called directly, so the reset is tested without waiting for the duration to
        // pass.
        c.buff->Finish(*playerA_);
        EXPECT_FLOAT_EQ(c.value(), c.after) << TypeIdOf(*c.buff)->Name();
        // Empties the place by hand. Otherwise the next GiveBuff would find the finished buff
        // still there and end it a second time.
        playerA_->_buff = nullptr;
    }
}

// Sends one buff through the whole way, then offers the same event an object record of another
// type.
TEST_F(PlayerEventsTest, AGiveBuffEventBuildsOnlyBuffs)
{
    auto buff = std::make_shared<TReduceDamageBuff>();
    buff->Duration = 1234;
    // Differs from the 0.5 this buff has by default, so the modifier found afterwards must have
    // come from the payload.
    buff->Modifier = 0.25f;
    playerA_->InvokeGiveBuff(buff);
    ApplyEvents();
    ASSERT_TRUE(playerA_->_buff);
    EXPECT_EQ(playerA_->_buff->Duration, 1234);
    EXPECT_FLOAT_EQ(playerA_->_buffDamageModifier, 0.25f);
    EXPECT_EQ(playerA_->_buff->Timer, now_) << "the timer starts on receipt";

    TBankStream stream(std::make_shared<TBank>());
    // A well-formed record of a snapshot: it could be read, so only its type can be the ground for
    // refusing it.
    WriteObject(stream, TPlayerSnapshot());
    stream.Seek(0);
    std::vector<uint8_t> bytes(stream.Bank()->Buf(), stream.Bank()->Buf() + stream.Bank()->Size());
    playerB_->RecieveWorldEvent(Event(playerB_, TPlayer::WORLD_EVENT_ID_GIVE_BUFF, bytes));
    EXPECT_EQ(playerB_->_buff, nullptr) << "an object that is no buff is refused before it is made";
}

// The flags are set one on top of another and not cleared, so each new text also proves that its
// state outranks those before it: typing, reading, reloading, then chat.
TEST_F(PlayerEventsTest, TheBubbleShowsTypingThenReadingThenReloadingThenTheChatLine)
{
    playerA_->_lastMessageText = "hi [there]";
    playerA_->_lastMessageTimer = now_;
    // Square brackets mark tags such as [o] in this text. Those typed by a player are swapped for
    // the letters U+00F3 and U+00F2, here in UTF-8, so a chat line cannot open a tag.
    EXPECT_EQ(playerA_->BubbleText(), "[o][c=255,255,255]A[/c][/o] : hi \xC3\xB3there\xC3\xB2");
    playerA_->_lastMessageAction = 1;
    EXPECT_EQ(playerA_->BubbleText(), "[o][c=255,255,255]* A hi \xC3\xB3there\xC3\xB2 *[/c][/o]");
    // Exactly 10000 ms is already too old. The name alone is left, without the stars of the action
    // form, although that flag is still set.
    now_ += 10000;
    EXPECT_EQ(playerA_->BubbleText(), "[o][c=255,255,255]A[/c][/o]") << "older than 10 s";
    playerA_->_reloadingState = 1;
    EXPECT_EQ(playerA_->BubbleText(), " ... Reloading ... ");
    playerA_->_readingMessageBox = 1;
    EXPECT_EQ(playerA_->BubbleText(), " ... Reading ... ");
    playerA_->_typingMessage = 1;
    EXPECT_EQ(playerA_->BubbleText(), " ... Typing ... ");
}

// Passes an avatar through SaveState and LoadState from host to client. Health 42 and armour 7 are
// far from a new avatar's values, so defaults would be noticed.
TEST_F(PlayerEventsTest, AClientsCopyKeepsTheHostsHealthAndArmour)
{
    BeHost();
    playerA_->_health = 42;
    playerA_->_armour = 7;
    playerA_->ChangeWeapon("Pistol", 0);
    TBankStream stream(std::make_shared<TBank>());
    playerA_->SaveState(stream);
    stream.Seek(0);
    CurrentNetwork().SetIsServer(0);
    auto copy = NewEntity<TPlayer>();
    copy->LoadState(stream);
    // Initialize runs after the state is loaded and must not put the loaded values back to those
    // of a new avatar.
    copy->Initialize();
    EXPECT_FLOAT_EQ(copy->_health, 42);
    EXPECT_FLOAT_EQ(copy->_armour, 7);
    EXPECT_EQ(copy->_clientID, 0);
    ASSERT_TRUE(copy->_weaponSlots[0]);
    EXPECT_EQ(copy->_weaponSlots[0]->Settings_Name, "Pistol");
    EXPECT_EQ(TPlayer::StartingWeaponName, "Pistol");
    // The empty slots have to arrive empty too, with no weapon made up for them.
    for (std::size_t slot = 1; slot < 6; ++slot) EXPECT_FALSE(copy->_weaponSlots[slot]);
}

}  // namespace
