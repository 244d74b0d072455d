// Coins and barricades: the splash, the chase and the single pickup of a coin; barricade
// health, frames, rebuilding, loading and removal.
#include "game/objects/coin.h"
#include "game/objects/zombie_barricade.h"
#include "net/world_event.h"
#include "platform/bank.h"
#include "world/map_format.h"
#include "world/objects/score_notice.h"
#include "zombie_test_support.h"

namespace {

// These tests set up coins and barricades by hand, drive them with direct updates or the state's
// update, and read the results from public fields and the queued world events. Entities register
// in a shared list that the helpers walk, so a test that runs several cases has to empty that list
// between them. Time moves only when a test raises now_.
class CoinAndBarricadeTest : public ZombieTest {
protected:
    // Counts the coins in the entity list by value. A value without coins gets no key, so an empty
    // map means that no coin was spawned at all. Coins left over from an earlier case would be
    // counted too.
    static std::map<int32_t, int> CoinValues()
    {
        std::map<int32_t, int> values;
        EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
            if (auto* coin = dynamic_cast<TCoin*>(entity.get())) ++values[coin->Value];
        });
        return values;
    }
    // The value of 20 is relied on further down: the score that goes from 100 to 120 and the
    // notice that shows 20 both come from here.
    static Ref<TCoin> CoinAt(float x, float y)
    {
        auto coin = NewEntity<TCoin>();
        coin->X = x;
        coin->Y = y;
        coin->Value = 20;
        return coin;
    }
    // The bank starts with no bytes and grows as a record is written, so its size afterwards is
    // the length of the record.
    static std::shared_ptr<TBankStream> NewStream() { return std::make_shared<TBankStream>(std::make_shared<TBank>(0)); }
};

// The amount is cut down to a multiple of ten, one ten is taken off, and the rest is paid in the
// largest coins first. 95 becomes 90, then 80, which is 50 + 20 + 10. 50 leaves 40, which is two
// 20s. 15 becomes 10 and leaves nothing.
TEST_F(CoinAndBarricadeTest, ASplashNeverSpawnsTheLastTenOfItsRoundedAmount)
{
    BeHost();
    struct TSplashCase {
        int Amount;
        std::map<int32_t, int> Coins;
    };
    for (const TSplashCase& c : {TSplashCase{95, {{50, 1}, {20, 1}, {10, 1}}}, TSplashCase{80, {{50, 1}, {20, 1}}},
                                 TSplashCase{50, {{20, 2}}}, TSplashCase{15, {}}, TSplashCase{0, {}}}) {
        CreateCoinSplash(0, 0, 17, 32, 2, c.Amount, -1.0f, 0);
        EXPECT_EQ(CoinValues(), c.Coins) << c.Amount;
        // The next case counts whatever is in the list, so this case's coins have to go first. The
        // loop walks a separate vector because disposing changes the list itself.
        for (const auto& entity : EntityList.ToVector()) DisposeQuietly(entity);
    }
}

TEST_F(CoinAndBarricadeTest, TheCoinRecordIs21BytesAndLoadsBack)
{
    // The fractions are chosen to show what the record drops: positions and heights come back as
    // whole numbers, 123.7 as 123 and 12.9 as 12, while the starting acceleration of 2.25 survives
    // exactly.
    auto coin = CoinAt(123.7f, 45.2f);
    coin->Bouncing = 1;
    coin->Height = 12.9f;
    coin->BounceAcceleration = 0.5f;
    coin->BounceAccelerationStart = 2.25f;
    coin->MaxHeight = 4.5f;
    coin->LayerIndex = 2;
    auto stream = NewStream();
    coin->Save(*stream);
    // The length is part of the format. A field that changed its width would shift everything read
    // after it.
    EXPECT_EQ(stream->Size(), 21);
    stream->Seek(0);
    auto copy = NewEntity<TCoin>();
    copy->Load(*stream);
    EXPECT_EQ(copy->Value, 20);
    EXPECT_FLOAT_EQ(copy->Height, 12);
    EXPECT_FLOAT_EQ(copy->BounceAccelerationStart, 2.25f);
    EXPECT_FLOAT_EQ(copy->MaxHeight, 4);
    EXPECT_FLOAT_EQ(copy->X, 123);
    EXPECT_FLOAT_EQ(copy->Y, 45);
    EXPECT_EQ(copy->LayerIndex, 2);
    // This value is random, so the test can hold it only to its range.
    EXPECT_GE(copy->_fadeOutRandom, 0);
    EXPECT_LE(copy->_fadeOutRandom, 1500) << "the wait before fading is 8500 to 10000 ms";
}

TEST_F(CoinAndBarricadeTest, ACoinFliesToTheFirstPlayerInRangeAndNoOtherTakesIt)
{
    BeHost();
    auto coin = CoinAt(0, 0);
    auto chaser = PlayerAt(40, 0, 1);
    coin->Update();
    EXPECT_EQ(coin->_chasePlayer, 1);
    EXPECT_GT(coin->X, 0);
    // The second player stands on the coin itself, much nearer than the chaser. Only the
    // remembered _chasePlayer can keep the result at 1; a fresh search for the nearest player
    // would give 2.
    auto standingOnIt = PlayerAt(coin->X, 0, 2);
    chaser->X = 300;  // far away now, the chase goes on
    // Taken after the first update, so that the difference below measures the second step alone.
    const float before = coin->X;
    coin->Update();
    EXPECT_EQ(coin->_chasePlayer, 1) << "once a player is chased no other takes the coin";
    EXPECT_GE(coin->X - before, 0.7f * TCoin::CHASE_SPEED) << "at least 0.7 of full speed from afar";
    EXPECT_FALSE(standingOnIt->Disposed);
}

TEST_F(CoinAndBarricadeTest, ACoinChasesByTheTimeThatPassedNotByTheCountOfUpdates)
{
    BeHost();
    auto coin = CoinAt(0, 0);
    auto chaser = PlayerAt(40, 0, 1);
    state_->Update();  // before the engine's first measured update: the nominal step
    ASSERT_EQ(coin->_chasePlayer, 1);
    // Moving the chaser far off keeps the coin from arriving during the measured steps, which
    // would end the chase.
    chaser->X = 300;
    const float nominalStart = coin->X;
    state_->Update();
    const float nominal = coin->X - nominalStart;
    ASSERT_GT(nominal, 0);
    // Each step should be the nominal one times delta: if the nominal step were 4 pixels, these
    // would be 4, 10 and 2.
    for (const float delta : {1.0f, 2.5f, 0.5f}) {  // on time, late, early
        GameEngine->Delta = delta;
        const float before = coin->X;
        state_->Update();
        EXPECT_NEAR(coin->X - before, nominal * delta, 0.01f) << "delta " << delta;
    }
    GameEngine->Delta = 0;
    state_->Update();  // the world's movers are back on the nominal step for the tests after this one
}

TEST_F(CoinAndBarricadeTest, ACoinsScoreIsAddedOnceWhenThePickupAndTheDisposalBothArrive)
{
    BeHost();
    state_->_score = 100;
    auto coin = CoinAt(0, 0);
    // At 5 pixels the coin is within pickup reach, so a single update both queues the event and
    // disposes of the coin.
    PlayerAt(5, 0, 1);
    coin->Update();
    EXPECT_EQ(QueuedEvents(TCoin::WORLD_EVENT_ID_PICKUP), 1);
    EXPECT_EQ(coin->Disposed, 1);
    CurrentNetwork().ApplyWorldEvents();
    // A second pickup of the same coin, after the queued event has been applied. The score must
    // end at 100 + 20 = 120, not 140.
    coin->Pickup();
    EXPECT_EQ(state_->_score, 120);
}

TEST_F(CoinAndBarricadeTest, APickupCreditsTheTakersProfileBeforeAnySnapshotNamedTheChase)
{
    struct TPickupCreditCase {
        int Taker;  // the byte the host's event carries; none when -1
        int32_t CreditsHere;
    };
    const auto local = Participant(0);
    BeLocal(local);
    // The local player is 0, so only a taker byte of 0 credits this side. With -1 no byte is
    // written, and the empty stream must count as an unknown taker rather than be read as player
    // 0.
    for (const TPickupCreditCase c : {TPickupCreditCase{0, 1}, TPickupCreditCase{1, 0}, TPickupCreditCase{-1, 0}}) {
        auto coin = CoinAt(0, 0);
        ASSERT_EQ(coin->_chasePlayer, -1) << "no snapshot yet";
        auto event = TWorldEvent::Create(TCoin::WORLD_EVENT_ID_PICKUP, coin);
        if (c.Taker >= 0) event->Stream->WriteByte(static_cast<uint8_t>(c.Taker));
        event->Stream->Seek(0);
        coin->RecieveWorldEvent(event);
        Ref<TScoreNotice> notice;
        EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
            if (auto found = std::dynamic_pointer_cast<TScoreNotice>(entity)) notice = found;
        });
        ASSERT_TRUE(notice) << c.Taker;
        EXPECT_EQ(notice->_removeCoins, c.CreditsHere) << c.Taker;
        EXPECT_EQ(notice->_score, 20);
        // Without this the search in the next case could find this case's notice.
        for (const auto& entity : EntityList.ToVector()) DisposeQuietly(entity);
    }
}

TEST_F(CoinAndBarricadeTest, TheHostsPickupNamesTheTaker)
{
    BeHost();
    auto coin = CoinAt(0, 0);
    // Player 3 is used because a taker of 0 could not be told from a byte that was never filled
    // in.
    PlayerAt(5, 0, 3);
    coin->Update();
    // The loop below checks nothing when the queue holds no pickup, so the count is asserted
    // first.
    ASSERT_EQ(QueuedEvents(TCoin::WORLD_EVENT_ID_PICKUP), 1);
    for (const auto& event : CurrentNetwork().WorldEvents)
        if (event->ID == TCoin::WORLD_EVENT_ID_PICKUP) {
            event->Stream->Seek(0);
            EXPECT_EQ(event->Stream->ReadByte(), 3);
        }
}

TEST_F(CoinAndBarricadeTest, AnUncollectedCoinFadesAndGoesByItself)
{
    auto coin = CoinAt(0, 0);
    // The wait is 10000 ms less this value, so 1500 gives the shortest one, 8500 ms. At exactly
    // 8500 the coin still waits; one millisecond more starts the fade.
    coin->_fadeOutRandom = 1500;
    now_ += 8500;
    coin->Update();
    EXPECT_EQ(coin->FadingOut, 0);
    now_ += 1;
    coin->Update();
    EXPECT_EQ(coin->FadingOut, 1);
    now_ += 2001;
    coin->Update();
    EXPECT_EQ(coin->Disposed, 1);
}

TEST_F(CoinAndBarricadeTest, BarricadeFramesFollowHealthAndNothingDividesByZero)
{
    auto barricade = NewEntity<TZombieBarricade>();
    barricade->Image = std::make_shared<TImage>();
    barricade->Image->FrameCount = 5;
    struct TFrameCase {
        float Max, Health;
        int32_t Frame;
        int32_t Interactable;
    };
    // With five frames the results fit the lost share of health times 4, cut to a whole number: at
    // 75 of 100 that is 1, at 1 of 100 it is 3.96 and so frame 3. The last frame is thus kept for
    // a barricade with nothing left. Full health leaves nothing to repair, and a maximum of zero
    // or less shows the last frame but offers no repair.
    for (const TFrameCase c : {TFrameCase{100, 100, 0, 0}, TFrameCase{100, 75, 1, 1}, TFrameCase{100, 50, 2, 1},
                               TFrameCase{100, 1, 3, 1}, TFrameCase{100, 0, 4, 1}, TFrameCase{0, 0, 4, 0},
                               TFrameCase{-5, 0, 4, 0}}) {
        barricade->MAX_HEALTH = c.Max;
        barricade->_health = c.Health;
        barricade->Update();
        EXPECT_EQ(barricade->Frame, c.Frame) << c.Max << " " << c.Health;
        EXPECT_EQ(barricade->Interactable, c.Interactable) << c.Max << " " << c.Health;
    }
}

TEST_F(CoinAndBarricadeTest, ARebuildStopsAtMaximumHealth)
{
    BeHost();
    auto barricade = NewEntity<TZombieBarricade>();
    // Only 5 below the maximum, so a rebuild step larger than that has to be cut off at 100.
    barricade->_health = 95;
    auto player = PlayerAt(0, 0, 1);
    barricade->Interact(player);
    EXPECT_FLOAT_EQ(barricade->_health, 100);
}

TEST_F(CoinAndBarricadeTest, ALoadedZombieBarricadeOffersRadius45ForPrice10AndReadsOnlyGamePaths)
{
    auto saved = NewEntity<TZombieBarricade>();
    // Radius and price are given values that loading must replace with 45 and 10, whatever the
    // record says. The maximum of 60 does come through, and the loaded barricade starts at that
    // full health.
    saved->InteractRadius = 300;
    saved->InteractPrice = 5000;
    saved->MAX_HEALTH = 60;
    auto stream = NewStream();
    saved->Save(*stream);
    stream->Seek(0);
    auto loaded = NewEntity<TZombieBarricade>();
    loaded->Load(*stream);
    EXPECT_EQ(loaded->InteractRadius, 45);
    EXPECT_EQ(loaded->InteractPrice, 10);
    EXPECT_FLOAT_EQ(loaded->_health, 60);
    EXPECT_EQ(loaded->IsSolid, 1);
    EXPECT_EQ(loaded->Collision, 1) << "zombies walk through to slash it";

    auto outside = NewStream();
    // A record written by hand in the order Load reads it: two integers, the image path, then the
    // base class's part.
    outside->WriteInt(100);
    outside->WriteInt(10);
    WriteMapString(*outside, "/etc/passwd");
    // The qualified call writes just the base part; a plain Save would write the barricade's own
    // fields a second time.
    saved->TInteractiveEntity::Save(*outside);
    outside->Seek(0);
    auto refused = NewEntity<TZombieBarricade>();
    // Kept before loading, because the check compares pointers: the very same image object must
    // still be in place.
    const auto defaultImage = refused->Image;
    refused->Load(*outside);
    EXPECT_EQ(refused->Image, defaultImage) << "a path outside the game's folders loads nothing";
}

TEST_F(CoinAndBarricadeTest, ARemovedHumanBarricadeIsGoneEverywhereAndStaysGoneWhenLoaded)
{
    auto barricade = NewEntity<THumanBarricade>();
    barricade->IsSolid = 1;
    for (const bool host : {true, false}) {
        CurrentNetwork().SetIsServer(host ? 1 : 0);
        // The first pass clears all three flags, so they are set again or the client pass would
        // prove nothing.
        barricade->Visible = barricade->Enabled = barricade->IsSolid = 1;
        barricade->Interact(PlayerAt(0, 0, 1));
        EXPECT_EQ(barricade->Visible, 0);
        EXPECT_EQ(barricade->Enabled, 0);
        EXPECT_EQ(barricade->IsSolid, 0) << host;
    }
    // Saved after the removal, so the record carries the removed state into a fresh barricade.
    auto stream = NewStream();
    barricade->Save(*stream);
    stream->Seek(0);
    auto loaded = NewEntity<THumanBarricade>();
    loaded->Load(*stream);
    EXPECT_EQ(loaded->Enabled, 0);
    EXPECT_EQ(loaded->IsSolid, 0);
}

}  // namespace
