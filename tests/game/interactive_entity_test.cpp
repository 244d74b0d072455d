// Interactive objects: rank-adjusted costs, who qualifies on the host, timed holds, and the
// prompt a client shows.
#include "engine/log_capture.h"
#include "game/interactive_entity.h"
#include "game_test_support.h"
#include "net/world_event.h"

namespace {

// Lets a test decide the object's own answer through Allow, where 0 refuses. The other conditions
// for a use remain those of TInteractiveEntity.
class TPickyGate : public TInteractiveEntity {
public:
    int Allow = 1;
    int CanInteract(const std::shared_ptr<TPlayer>&) override { return Allow; }
};

class InteractiveEntityTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        RegisterType<TPickyGate, TInteractiveEntity>("TPickyGate");
        // Looks into perks_ at the time of the call, so a test can change a participant's perks
        // after SetUp. A participant without an entry has no profile, which is nullopt and not a
        // set of default perks.
        GameProfileServices().RankPerks = [this](const TNetworkClient& participant) -> std::optional<TRankPerks> {
            auto found = perks_.find(participant._id);
            if (found == perks_.end()) return std::nullopt;
            return found->second;
        };
        gate_ = NewEntity<TPickyGate>();
        // A fixed id, because the log line checked below names the object by it.
        gate_->UniqueID = 5;
        gate_->CollisionBoxWidth = gate_->CollisionBoxHeight = 16;
        // The gate's price is left at its default of 100, so this score pays for ten uses at full
        // price.
        state_->_score = 1000;
    }

    // The avatar of participant id (made when there is none) standing on the gate, its
    // interact key down.
    Ref<TPlayer> PlayerAtGate(int32_t id)
    {
        // Reuses a participant that a test has already created, for example as the local one, so
        // that the avatar goes to that participant and not to a second one with the same id.
        auto participant = TNetworkClient::FindByID(id);
        auto player = GiveAvatar(participant ? participant : Participant(id));
        player->CollisionBoxX = player->CollisionBoxY = 0;
        player->CollisionBoxWidth = player->CollisionBoxHeight = 16;
        player->_interactDown = 1;
        return player;
    }
    // One host tick of the gate, then the host applies the events it queued.
    void HostTick()
    {
        gate_->Update();
        CurrentNetwork().ApplyWorldEvents();
    }

    std::map<int32_t, TRankPerks> perks_;
    Ref<TPickyGate> gate_;
};

TEST_F(InteractiveEntityTest, CostIsTheCeilingOfThePriceTimesTheRanksFactor)
{
    struct TCost {
        int32_t Price;
        float Factor;
        int32_t Cost;
    };
    auto player = PlayerAtGate(0);
    // The factors give fractions on purpose: 100 x 0.333 = 33.3 costs 34 and 7 x 0.5 = 3.5 costs
    // 4, while a price of 0 stays 0.
    for (const TCost cost : {TCost{100, 0.75f, 75}, TCost{100, 0.333f, 34}, TCost{100, 1.0f, 100}, TCost{0, 0.5f, 0},
                             TCost{7, 0.5f, 4}}) {
        perks_[0].PriceModifier = cost.Factor;
        gate_->InteractPrice = cost.Price;
        EXPECT_EQ(gate_->AdjustedPrice(*player), cost.Cost) << cost.Price << " x " << cost.Factor;
    }
    // With the entry gone RankPerks returns nullopt, and the full price applies.
    perks_.clear();
    gate_->InteractPrice = 100;
    EXPECT_EQ(gate_->AdjustedPrice(*player), 100) << "no profile: no perks";
}

TEST_F(InteractiveEntityTest, HostChargesTheAdjustedCostOnUse)
{
    TLogCapture log;
    BeHost();
    perks_[0].PriceModifier = 0.75f;
    PlayerAtGate(0);
    // Moves the clock well past the default delay of 500 ms between uses, so the delay cannot hold
    // back the use under test.
    now_ += 1000;
    HostTick();
    // 100 x 0.75 = 75 is taken from 1000.
    EXPECT_EQ(state_->_score, 925);
    EXPECT_TRUE(log.Contains("Player 0 interacted with object 5 at cost of 75"));
}

TEST_F(InteractiveEntityTest, WhoQualifiesOnTheHost)
{
    BeHost();
    struct TQualification {
        const char* Why;
        std::function<void(TPlayer&, TPickyGate&)> Change;
        bool Used;
    };
    // The first case qualifies in every respect, and the others change what they name. A score
    // equal to the price is enough. The perk " locksmith " matches "LOCKSMITH", so case and
    // surrounding spaces do not count. A message box blocks a use by key, but not one that needs
    // no key.
    const std::vector<TQualification> cases = {
        {"in reach with the key down", [](TPlayer&, TPickyGate&) {}, true},
        {"out of reach", [](TPlayer& p, TPickyGate&) { p.X = 200; }, false},
        {"key up", [](TPlayer& p, TPickyGate&) { p._interactDown = 0; }, false},
        {"key up, no key needed", [](TPlayer& p, TPickyGate& g) { p._interactDown = 0, g.InteractInputRequired = 0; }, true},
        {"key down, reading a message box", [](TPlayer& p, TPickyGate&) { p._readingMessageBox = 1; }, false},
        {"reading a message box, no key needed",
         [](TPlayer& p, TPickyGate& g) { p._readingMessageBox = 1, g.InteractInputRequired = 0; }, true},
        {"not interactable", [](TPlayer&, TPickyGate& g) { g.Interactable = 0; }, false},
        {"fires no interactions", [](TPlayer&, TPickyGate& g) { g.FireInteractions = 0; }, false},
        {"placing a grenade", [](TPlayer& p, TPickyGate&) { p._placingGrenade = 1; }, false},
        {"missing perk", [](TPlayer&, TPickyGate& g) { g.InteractModifier = "Locksmith"; }, false},
        {"has the perk", [this](TPlayer&, TPickyGate& g) { g.InteractModifier = " locksmith ", perks_[0].ExtraModifiers = {"LOCKSMITH"}; }, true},
        {"score short", [this](TPlayer&, TPickyGate&) { state_->_score = 99; }, false},
        {"score exactly", [this](TPlayer&, TPickyGate&) { state_->_score = 100; }, true},
        {"within the delay", [this](TPlayer&, TPickyGate& g) { g._interactDelayTimer = now_ - 499; }, false},
        {"refused by the object", [](TPlayer&, TPickyGate& g) { g.Allow = 0; }, false},
    };
    for (const auto& c : cases) {
        // The gate and avatar of the previous case must go, or an old gate on the same spot could
        // charge the score and make a refused case look used.
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        PlayerList.Clear();
        perks_.clear();
        gate_ = NewEntity<TPickyGate>();
        gate_->CollisionBoxWidth = gate_->CollisionBoxHeight = 16;
        // Puts the last use 1000 ms back, past the delay. The delay case overwrites this with 499
        // ms, one short of the 500 needed.
        gate_->_interactDelayTimer = now_ - 1000;
        auto player = PlayerAtGate(0);
        state_->_score = 1000;
        c.Change(*player, *gate_);
        // Read after Change, since the two score cases set the score themselves and that must not
        // count as a use.
        const int32_t before = state_->_score;
        HostTick();
        // A use shows only as a change of score, so the cases depend on the gate having a price
        // above zero.
        EXPECT_EQ(state_->_score != before, c.Used) << c.Why;
    }
}

TEST_F(InteractiveEntityTest, TwoPlayersOnAnInstantObjectBothUseItAndPay)
{
    BeHost();
    PlayerAtGate(0);
    PlayerAtGate(1);
    now_ += 1000;
    HostTick();
    // Both pay 100 in the same tick: the delay that starts with the first use does not shut out
    // the second player.
    EXPECT_EQ(state_->_score, 800);
}

TEST_F(InteractiveEntityTest, TimedHoldsUseOnlyWhenHeldToTheEnd)
{
    BeHost();
    // An interval above zero turns the use into a hold: the key has to stay down for 3000 ms
    // before anything is charged.
    gate_->InteractInterval = 3000;
    auto player = PlayerAtGate(1);
    now_ += 1000;
    // This tick only starts the hold. It records the player's id, and the elapsed time counts from
    // here.
    HostTick();
    EXPECT_EQ(gate_->_interactingPlayerID, 1);
    now_ += 1200;
    HostTick();
    EXPECT_EQ(gate_->_elapsedInteractTime, 1200);
    // 1200 + 1799 = 2999 ms, one short of the interval, so letting go now must cancel the hold.
    now_ += 1799;
    player->_interactDown = 0;
    HostTick();
    EXPECT_EQ(gate_->_interactingPlayerID, -1) << "released one tick early";
    EXPECT_EQ(state_->_score, 1000) << "nothing charged";

    player->_interactDown = 1;
    // Starts a new hold from zero. The 2999 ms of the cancelled one are not carried over, and the
    // next step waits the whole interval again.
    HostTick();
    now_ += 3001;
    HostTick();
    EXPECT_EQ(state_->_score, 900);
    // Finishing a hold frees the object as cancelling does: -1 means that nobody is holding it.
    EXPECT_EQ(gate_->_interactingPlayerID, -1);
}

TEST_F(InteractiveEntityTest, AHoldEndsWhenItsPlayerReadsAMessageBox)
{
    BeHost();
    gate_->InteractInterval = 3000;
    auto player = PlayerAtGate(0);
    now_ += 1000;
    HostTick();
    ASSERT_EQ(gate_->_interactingPlayerID, 0);
    now_ += 1000;
    // The interact key stays down. The message box alone has to end the hold.
    player->_readingMessageBox = 1;
    HostTick();
    EXPECT_EQ(gate_->_interactingPlayerID, -1) << "the key pages the box now";
    // Long enough to finish a hold that had wrongly gone on or started in the last tick, so an
    // unchanged score shows that there was none.
    now_ += 3001;
    HostTick();
    EXPECT_EQ(state_->_score, 1000) << "nothing charged";
    EXPECT_EQ(gate_->_interactingPlayerID, -1) << "and no new hold while reading";
}

TEST_F(InteractiveEntityTest, AHoldThatEndsShortOfScoreOrPerkUsesNothing)
{
    BeHost();
    gate_->InteractInterval = 3000;
    PlayerAtGate(0);
    now_ += 1000;
    HostTick();
    // The score covered the cost of 100 when the hold began. Dropping it to 50 midway shows that
    // the cost is checked again at the end, and the object is freed without a charge.
    state_->_score = 50;
    now_ += 3001;
    HostTick();
    EXPECT_EQ(state_->_score, 50);
    EXPECT_EQ(gate_->_interactingPlayerID, -1);

    state_->_score = 1000;
    // Leaves time for any delay to pass before the second hold is started.
    now_ += 1000;
    HostTick();
    // The perk is demanded only after the hold has begun. perks_ is empty, so the player lacks it
    // when the time is up.
    gate_->InteractModifier = "Locksmith";
    now_ += 3001;
    HostTick();
    EXPECT_EQ(state_->_score, 1000);
}

TEST_F(InteractiveEntityTest, PromptsTheLocalPlayerSees)
{
    auto local = Participant(0);
    // Participant 0 has to exist and be local before PlayerAtGate(0), which then finds it and
    // gives it the avatar.
    BeLocal(local);
    auto player = PlayerAtGate(0);
    struct TPrompt {
        const char* Why;
        std::function<void(TPlayer&, TPickyGate&)> Change;
        std::string Text;
    };
    // Where several texts could apply, the order matters: in the last case the object is also held
    // by player 2, yet the rank message wins. A refusal without a text falls back to the usual
    // prompt. The hold has 3000 - 1200 = 1800 ms left, shown as 2 seconds. A price of 0 gets no
    // price suffix.
    const std::vector<TPrompt> cases = {
        {"price", [](TPlayer&, TPickyGate&) {}, "Hold Interact Key To Rebuild For 100 points?"},
        {"rank discount", [this](TPlayer&, TPickyGate&) { perks_[0].PriceModifier = 0.5f; },
         "Hold Interact Key To Rebuild For 50 points?"},
        {"no price suffix", [](TPlayer&, TPickyGate& g) { g.InteractAppendPrice = 0; }, "Hold Interact Key To Rebuild"},
        {"short of score", [this](TPlayer&, TPickyGate&) { state_->_score = 99; }, "I need 100 points to use this!"},
        {"free, no score", [this](TPlayer&, TPickyGate& g) { g.InteractPrice = 0, state_->_score = 0; },
         "Hold Interact Key To Rebuild"},
        {"refused with a reason", [](TPlayer&, TPickyGate& g) { g.Allow = 0, g.InteractUnableText = "Locked."; },
         "Locked."},
        {"refused without a reason", [](TPlayer&, TPickyGate& g) { g.Allow = 0; },
         "Hold Interact Key To Rebuild For 100 points?"},
        {"held by me",
         [](TPlayer&, TPickyGate& g) { g.InteractInterval = 3000, g._interactingPlayerID = 0, g._elapsedInteractTime = 1200; },
         "Working 2 ..."},
        {"held by another", [](TPlayer&, TPickyGate& g) { g.InteractInterval = 3000, g._interactingPlayerID = 2; },
         "Another player is using this!"},
        {"placing a grenade", [](TPlayer& p, TPickyGate&) { p._placingGrenade = 1; }, ""},
        {"rank too low", [](TPlayer&, TPickyGate& g) { g.InteractModifier = "Locksmith", g._interactingPlayerID = 2; },
         "I need to be a higher rank to use this!"},
    };
    for (const auto& c : cases) {
        auto gate = NewEntity<TPickyGate>();
        gate->CollisionBoxWidth = gate->CollisionBoxHeight = 16;
        // The gate is new for each case but the player is shared, so the flag that one case sets
        // on it has to be undone here.
        player->_placingGrenade = 0;
        perks_.clear();
        state_->_score = 1000;
        c.Change(*player, *gate);
        EXPECT_EQ(gate->PromptFor(player), c.Text) << c.Why;
        gate->Dispose();
    }
}

TEST_F(InteractiveEntityTest, PromptWaitsOutTheDelayAfterAUse)
{
    auto local = Participant(0);
    BeLocal(local);
    PlayerAtGate(0);
    // A direct use starts the delay at the current time, without a host tick or an event.
    gate_->Interact(std::static_pointer_cast<TPlayer>(local->_player));
    now_ += 499;
    gate_->Update();
    EXPECT_EQ(state_->_interactableText, "");
    // 499 + 1 = 500 ms: the prompt returns as soon as the full delay has passed, not one
    // millisecond later.
    now_ += 1;
    gate_->Update();
    EXPECT_EQ(state_->_interactableText, "Hold Interact Key To Rebuild For 100 points?");
    // Out of reach the gate offers nothing, so text left from the last tick would show here if the
    // state did not clear it first.
    local->_player->X = 500;
    state_->Update();
    EXPECT_EQ(state_->_interactableText, "") << "every tick starts without a prompt";
}

// Objects whose reaches overlap each offer a prompt; the one shown belongs to an object the next
// press would use, when one would, else to the nearest: a priced mount beside a turret another
// player controls shows its price, not the turret's refusal.
TEST_F(InteractiveEntityTest, OfOverlappingReachesThePromptOfAnObjectThePressWouldUseShows)
{
    auto local = Participant(0);
    BeLocal(local);
    auto player = PlayerAtGate(0);
    // With the key up no press is under way, so the prompt speaks of what the next one would use.
    player->_interactDown = 0;
    // Puts the name into both the prompt and the refusal, so the text on screen tells which of the
    // two gates offered it.
    const auto gateAt = [&](const char* description, float x) {
        auto gate = NewEntity<TPickyGate>();
        gate->CollisionBoxWidth = gate->CollisionBoxHeight = 16;
        gate->X = x;
        gate->InteractDescription = description;
        gate->InteractUnableText = std::string(description) + " refuses";
        return gate;
    };
    // The fixture's gate stands right on the player and would be the nearest in each case.
    gate_->Dispose();
    struct TOverlap {
        const char* Why;
        std::function<void(TPickyGate& near, TPickyGate& far)> Change;
        std::string Shown;
    };
    // The nearer gate wins when both or neither can be used. A usable far gate beats a near one
    // that is refused, too dear, held, short of a perk, waiting or switched off. In the score case
    // the near price of 2000 exceeds the 1000 points, and the free far gate shows no price.
    const std::vector<TOverlap> cases = {
        {"both usable: the nearer", [](TPickyGate&, TPickyGate&) {}, "Near For 100 points?"},
        {"the nearer refuses", [](TPickyGate& near, TPickyGate&) { near.Allow = 0; }, "Far For 100 points?"},
        {"both refuse: the nearer", [](TPickyGate& near, TPickyGate& far) { near.Allow = far.Allow = 0; },
         "Near refuses"},
        {"the nearer is beyond the score",
         [](TPickyGate& near, TPickyGate& far) { near.InteractPrice = 2000, far.InteractPrice = 0; }, "Far"},
        {"the nearer is held by another player",
         [](TPickyGate& near, TPickyGate&) { near.InteractInterval = 3000, near._interactingPlayerID = 2; },
         "Far For 100 points?"},
        {"the nearer wants a perk", [](TPickyGate& near, TPickyGate&) { near.InteractModifier = "Locksmith"; },
         "Far For 100 points?"},
        {"the nearer is not yet ready again", [this](TPickyGate& near, TPickyGate&) { near._interactDelayTimer = now_; },
         "Far For 100 points?"},
        {"the nearer cannot be used at all", [](TPickyGate& near, TPickyGate&) { near.Interactable = 0; },
         "Far For 100 points?"},
    };
    for (const auto& c : cases) {
        // The far one comes first and last in the list, so neither order decides.
        for (bool farFirst : {true, false}) {
            Ref<TPickyGate> far, near;
            if (farFirst) far = gateAt("Far", 10);
            near = gateAt("Near", 4);
            if (!farFirst) far = gateAt("Far", 10);
            state_->_score = 1000;
            // Advanced before Change, so that both gates are past their delay and the case that
            // sets the timer to now_ really starts a fresh one.
            now_ += 1000;
            c.Change(*near, *far);
            state_->Update();
            EXPECT_EQ(state_->_interactableText, c.Shown) << c.Why << (farFirst ? ", far one first" : ", near one first");
            // Both gates leave before the next round, or they would compete with its pair.
            near->Dispose();
            far->Dispose();
        }
    }
}

// A press goes to one object and stays with it until the key is let go, also when that object
// has gone; an object used by standing in reach is used as before, whatever the press does.
TEST_F(InteractiveEntityTest, APressStaysWithTheObjectItWentToAndStandingUsesGoOn)
{
    BeHost();
    auto player = PlayerAtGate(0);
    // It stands nearer than the gates below and would take the press.
    gate_->Dispose();
    const auto gateAt = [](float x, int32_t price) {
        auto gate = NewEntity<TPickyGate>();
        gate->CollisionBoxWidth = gate->CollisionBoxHeight = 16;
        gate->X = x;
        gate->InteractPrice = price;
        return gate;
    };
    // The prices 10, 100 and 1 differ so that the score alone tells which objects were used.
    auto far = gateAt(10, 10), near = gateAt(4, 100), standing = gateAt(20, 1);
    standing->InteractInputRequired = 0;
    standing->InteractDelay = 1000000;  // used once, when the test starts
    // Sets the last use back by the whole delay, so this object is ready in the first tick. After
    // that the delay of 1000000 ms outlasts the test.
    standing->_interactDelayTimer = now_ - standing->InteractDelay;
    // HostTick updates a single gate. Here the whole state is updated, because three objects
    // compete for one press.
    const auto tick = [&] {
        now_ += 100;
        state_->Update();
        CurrentNetwork().ApplyWorldEvents();
    };
    now_ += 1000;
    tick();
    EXPECT_EQ(state_->_score, 1000 - 100 - 1) << "the nearer one and the one stood at, not the farther";
    near->Dispose();
    // Ten ticks of 100 ms go well past the default delay of 500 ms, so it is the held press that
    // keeps the farther gate unused, not the delay.
    for (int held = 0; held < 10; ++held) tick();
    EXPECT_EQ(state_->_score, 899) << "held on, the press never passes to the farther one";
    // The key has to be up for a whole tick. Without a tick that sees the release, the next one
    // would still belong to the old press.
    player->_interactDown = 0;
    tick();
    player->_interactDown = 1;
    tick();
    // 899 - 10 = 889, the farther gate's price.
    EXPECT_EQ(state_->_score, 889) << "a new press finds the farther one";
}

TEST_F(InteractiveEntityTest, AUseEventNamingNoAvatarDoesNothing)
{
    BeHost();
    Participant(3);
    // Participant 3 exists but has no avatar, and 9 is not a participant at all. Both must be
    // ignored.
    for (uint8_t id : {3, 9}) {
        auto event = TWorldEvent::Create(TInteractiveEntity::WORLD_EVENT_ID_INTERACT, gate_);
        event->Stream->WriteByte(id);
        // Writing leaves the stream behind the id, so it is rewound for the gate to read the id
        // from the start.
        event->Stream->Seek(0);
        gate_->RecieveWorldEvent(event);
    }
    EXPECT_EQ(state_->_score, 1000);
}

}  // namespace
