// Survivors on the host: whom a follower follows, the freeze after a hit, what cannot hurt
// them, the safe zone paying once, death and the return, their record, and what zombies and
// the HUD read of them.
#include "engine/log_capture.h"
#include "game/hud_services.h"
#include "game/objects/survivor.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_lists.h"
#include "net/send_authority.h"
#include "platform/graphics/null_graphics.h"
#include "player_test_support.h"
#include "world/weapons/projectile.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Puts a survivor on a simulated host and checks what happens to its state, the shared score and
// the event queue. Setup gives the process the host role, an open map of 60 by 60 tiles and a
// score of 1000, from which the sums in the tests start. A slash or an ask puts a world event in
// CurrentNetwork().WorldEvents, and its effect shows once ApplyEvents has run. Tests therefore use
// Step, which updates and then drains the queue, or read the queue before applying it. Time moves
// when a test adds to now_.
class SurvivorTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        savedWorld_ = WorldServices();
        BeHost();
        WorldServices().ServerFlag = 1;  // the hosting process walks them
        UseMap(std::vector<std::string>(60, std::string(60, '.')));
        state_->_score = 1000;
    }
    void TearDown() override
    {
        PlayerTest::TearDown();
        WorldServices() = savedWorld_;
    }

    // A survivor standing with its feet box's centre (without a picture, its centre too) at
    // (x, y), its start point there.
    static Ref<TSurvivor> SurvivorAt(float x, float y)
    {
        auto survivor = NewEntity<TSurvivor>();
        survivor->X = x;
        // The feet box is 12 wide and 8 high, so a centre 4 above Y puts the box's bottom edge on
        // the entity's Y. A survivor asked for at (400, 400) gets Y 404 and a box from 396 to 404,
        // which is why later checks expect 404.
        survivor->Y = y + 4;
        survivor->UniqueID = 90;
        survivor->SettleAtStart();
        return survivor;
    }
    // A participant's avatar whose collision-box centre is at (x, y).
    Ref<TPlayer> AvatarAt(int32_t id, float x, float y)
    {
        auto player = PlayerWithBoxAt(id, 0, 0);
        MoveTo(*player, x, y);
        return player;
    }
    static void MoveTo(TPlayer& player, float x, float y)
    {
        // Works the position back from the wanted centre: centre minus box offset minus half the
        // box. An offset of 2 and a width of 12 would turn x 100 into X 92. Halving as a float
        // keeps the half pixel of an odd width.
        player.X = x - static_cast<float>(player.CollisionBoxX) - static_cast<float>(player.CollisionBoxWidth) / 2;
        player.Y = y - static_cast<float>(player.CollisionBoxY) - static_cast<float>(player.CollisionBoxHeight) / 2;
    }
    static void Follow(TSurvivor& survivor, const Ref<TPlayer>& player)
    {
        // The ask travels as a world event, so _followingPlayer changes when the event is applied.
        // Distance is not checked on this path: the switching test first asks from the far corner
        // of the map.
        survivor.InvokeInteract(player);
        ApplyEvents();
    }
    static std::vector<int32_t> QueuedEvents()
    {
        std::vector<int32_t> ids;
        for (const auto& event : CurrentNetwork().WorldEvents) ids.push_back(event->ID);
        return ids;
    }
    // One host update of the survivor and the events it raised, applied until none are left.
    static void Step(TSurvivor& survivor)
    {
        survivor.Update();
        // Applying one event can raise another, as damage does with a kill, so one round may not
        // be enough. The limit of four keeps an endless chain of events from hanging the test.
        for (int round = 0; round < 4 && !CurrentNetwork().WorldEvents.empty(); ++round) ApplyEvents();
    }

    TWorldServices savedWorld_;
};

// Each case starts with the survivor following a, then moves the three players due east and runs
// one update. The reach is inclusive: 100 pixels is taken, 101 is not. The followed player wins
// while in reach even if another is nearer (90 against 40), then comes the nearest other, and on a
// tie the one earlier in the list.
TEST_F(SurvivorTest, AFollowerKeepsItsPlayerOrSwitchesToTheNearestInReachAndIsLostWithNone)
{
    struct TSwitchCase {
        const char* Name;
        float A, B, C;  // each player's distance east of the survivor
        int Followed;   // 0 A, 1 B, 2 C, -1 nobody
    };
    const TSwitchCase cases[] = {
        {"the followed player in reach, another nearer", 90, 40, 300, 0},
        {"the followed player gone, another in reach", 150, 60, 300, 1},
        {"two others in reach: the nearer", 150, 90, 50, 2},
        {"two others equally near: the first in the list", 150, 70, 70, 1},
        {"reach is 100 pixels from the centre", 150, 100, 100.5f, 1},
        {"nobody in reach", 150, 101, 300, -1},
    };
    auto a = AvatarAt(0, 0, 0), b = AvatarAt(1, 0, 0), c = AvatarAt(2, 0, 0);
    const Ref<TPlayer> players[] = {a, b, c};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        auto survivor = SurvivorAt(400, 400);
        Follow(*survivor, a);
        ASSERT_EQ(survivor->_followingPlayer, 1);
        MoveTo(*a, 400 + each.A, 400);
        MoveTo(*b, 400 + each.B, 400);
        MoveTo(*c, 400 + each.C, 400);
        // Update is called without Step, because Step would apply the lost-player event before the
        // queue could be checked.
        survivor->Update();
        if (each.Followed < 0) {
            EXPECT_EQ(QueuedEvents(), std::vector<int32_t>{TSurvivor::WORLD_EVENT_ID_LOST_PLAYER});
            ApplyEvents();
            EXPECT_EQ(survivor->_followingPlayer, 0);
            EXPECT_FALSE(survivor->_followingPlayerObject);
            EXPECT_EQ(survivor->CanInteract(a), 1) << "it may be asked again";
        } else {
            EXPECT_TRUE(QueuedEvents().empty());
            EXPECT_EQ(survivor->_followingPlayerObject, players[each.Followed]);
        }
        survivor->Dispose();
        CurrentNetwork().WorldEvents.clear();
    }
}

TEST_F(SurvivorTest, AsksByNameForThreeSecondsAndFollowsTheOneWhoAsked)
{
    auto player = AvatarAt(0, 430, 400);
    auto survivor = SurvivorAt(400, 400);
    EXPECT_EQ(survivor->InteractInterval, 3000);
    EXPECT_EQ(survivor->IntervalPrefix, "Convincing");
    survivor->Update();
    EXPECT_EQ(survivor->InteractDescription, "Ask " + survivor->_name + " To Follow?");
    player->_interactDown = 1;
    // The first hold may start once the use delay after its making is over.
    for (int ms = 0; ms <= 6500; ms += 500) {
        // Fourteen passes of 500 ms make 7000 ms, which leaves 4000 ms for the use delay on top of
        // the 3000 ms hold.
        now_ += 500;
        Step(*survivor);
    }
    EXPECT_EQ(survivor->_followingPlayer, 1);
    EXPECT_EQ(survivor->_followingPlayerObject, player);
    EXPECT_EQ(state_->_score, 1000) << "asking is free";
    Step(*survivor);
    EXPECT_EQ(survivor->Interactable, 0);
    EXPECT_EQ(survivor->CanInteract(player), 0) << "a follower is not asked again";
}

TEST_F(SurvivorTest, AHitFreezesAFollowerForASecondWhileItTurnsEveryHalfToOneAndAHalfSeconds)
{
    auto player = AvatarAt(0, 460, 400);
    auto survivor = SurvivorAt(400, 400);
    Follow(*survivor, player);
    Step(*survivor);
    EXPECT_FLOAT_EQ(survivor->_moveVelocity, TSurvivor::MOVE_SPEED) << "it walks towards the player";
    const int64_t calmTurn = survivor->_directionChangeTimer;

    survivor->SlashedByZombie(10, nullptr);
    ApplyEvents();
    EXPECT_FLOAT_EQ(survivor->_health, 190);
    EXPECT_EQ(state_->_score, 990);
    std::set<int64_t> waits;
    int64_t lastTurn = calmTurn;
    // Ninety-nine steps, at 0 to 980 ms after the hit, stay inside the frozen second. A changed
    // turn time minus the clock is the wait that was drawn, so it has to be read before now_ moves
    // on.
    for (int ms = 0; ms < 990; ms += 10) {
        Step(*survivor);
        EXPECT_FLOAT_EQ(survivor->_moveVelocity, 0) << "frozen " << ms << " ms after the hit";
        if (survivor->_directionChangeTimer != lastTurn) waits.insert(survivor->_directionChangeTimer - now_);
        lastTurn = survivor->_directionChangeTimer;
        now_ += 10;
    }
    ASSERT_FALSE(waits.empty()) << "it turned while frozen";
    EXPECT_GE(*waits.begin(), 450);
    EXPECT_LE(*waits.rbegin(), 1500);

    now_ += 20;
    const int64_t turn = survivor->_directionChangeTimer;
    // The clock stands 1010 ms after the hit, past the freeze. It is pushed beyond the turn time
    // if it is not there yet, so that a random turn would be due; the unchanged timer then shows
    // that the follower no longer turns that way.
    now_ = std::max(now_, turn + 1);
    Step(*survivor);
    EXPECT_FLOAT_EQ(survivor->_moveVelocity, TSurvivor::MOVE_SPEED) << "walking again after a second";
    EXPECT_EQ(survivor->_directionChangeTimer, turn) << "an unfrozen follower does not turn at random";
}

TEST_F(SurvivorTest, ZombiesSlashAFollowerAndLeaveAnIdleSurvivorAlone)
{
    auto player = AvatarAt(0, 460, 400);
    auto survivor = SurvivorAt(400, 400);
    auto zombie = NewZombie<TZombie>();
    zombie->X = 415 - static_cast<float>(zombie->CollisionBoxX + zombie->CollisionBoxWidth / 2);
    zombie->Y = 400 - static_cast<float>(zombie->CollisionBoxY + zombie->CollisionBoxHeight / 2);
    // Each round lets the zombie act, applies what it raised and moves the clock 50 ms, so 2000 ms
    // is 40 rounds and 800 ms is 16. The survivor's own Update is not run, so it does not walk off
    // to its player meanwhile.
    const auto slashFor = [&](int64_t ms) {
        for (int64_t t = 0; t < ms; t += 50) {
            zombie->UpdateAI();
            ApplyEvents();
            now_ += 50;
        }
    };
    slashFor(2000);
    EXPECT_FLOAT_EQ(survivor->_health, TSurvivor::START_HEALTH) << "an idle survivor is no target";
    EXPECT_EQ(state_->_score, 1000);

    Follow(*survivor, player);
    slashFor(800);
    EXPECT_LT(survivor->_health, TSurvivor::START_HEALTH) << "a follower is";
    // The number of slashes is worked out from the lost health and rounded, since a float division
    // can fall just short of a whole number. _hitScore is added, so it is negative: at -10 a
    // slash, two slashes leave 1000 - 20 = 980.
    EXPECT_EQ(state_->_score, 1000 + static_cast<int32_t>(std::lround((TSurvivor::START_HEALTH - survivor->_health) /
                                                                      zombie->SLASH_DAMAGE)) *
                                         survivor->_hitScore);
}

TEST_F(SurvivorTest, WeaponsAndBlastsNeverHurtASurvivorAndOnlyTheHostJudgesASlash)
{
    auto survivor = SurvivorAt(400, 400);
    auto weapon = DefineWeapon("Rifle", 3);
    auto projectile = std::make_shared<TProjectile>();
    projectile->_damage = 50;
    projectile->_weapon = weapon;
    survivor->HitByProjectile(projectile, 400, 400);
    survivor->HitByAOE(weapon, 50, 0);
    survivor->HitByExplosion(projectile, 0);
    survivor->HitByExplosionDamage(50, 0, weapon);
    // This blast goes through the general explosion code instead of a direct hit call. Its source
    // sits at the centre of the survivor's feet box, so distance cannot be what spares it.
    auto blast = NewEntity<TEntity>();
    blast->X = 400, blast->Y = 400;
    TEntity::ApplyExplosionDamage(*blast, 80, 100, weapon);
    ApplyEvents();
    EXPECT_FLOAT_EQ(survivor->_health, TSurvivor::START_HEALTH);
    EXPECT_EQ(state_->_score, 1000);

    // The role changes for one slash and is then put back. The survivor is idle here and the
    // host's slash still raises damage, so sparing idle survivors is the zombie's choice of target
    // and not a rule of SlashedByZombie.
    CurrentNetwork().SetIsServer(0);
    survivor->SlashedByZombie(10, nullptr);
    EXPECT_TRUE(QueuedEvents().empty()) << "a client leaves the slash to the host";
    CurrentNetwork().SetIsServer(1);
    survivor->SlashedByZombie(10, nullptr);
    EXPECT_EQ(QueuedEvents(), std::vector<int32_t>{TSurvivor::WORLD_EVENT_ID_DAMAGE});
}

TEST_F(SurvivorTest, AFollowerInTheSafeZonePaysOnceAndNeverComesBack)
{
    auto player = AvatarAt(0, 430, 400);
    auto zone = NewEntity<TSurvivorSafeZone>();
    zone->X = 380, zone->Y = 380;
    zone->CollisionBoxWidth = zone->CollisionBoxHeight = 40;
    auto survivor = SurvivorAt(400, 400);
    Step(*survivor);
    EXPECT_EQ(survivor->Disposed, 0) << "only a follower is saved";

    Follow(*survivor, player);
    Step(*survivor);
    EXPECT_EQ(survivor->Disposed, 1);
    EXPECT_EQ(state_->_score, 6000);
    for (int i = 0; i < 3; ++i) {
        now_ += 6000;
        Step(*survivor);
    }
    EXPECT_EQ(state_->_score, 6000);
    EXPECT_FALSE(EntityList.Contains(survivor.get()));
}

TEST_F(SurvivorTest, ADeathCostsOnceAndTheSurvivorReturnsToItsStartAfterFiveSeconds)
{
    TLogCapture log;
    auto player = AvatarAt(0, 430, 400);
    auto survivor = SurvivorAt(400, 400);
    Follow(*survivor, player);
    // With 15 health the first slash leaves 5 and the second stops at 0 instead of -5. The 20
    // pixels added to X take it off its start point, so the later return to (400, 404) is a real
    // move.
    survivor->_health = 15;
    survivor->X += 20;
    // Two slashes in one tick: both hurt, the second kill finds the survivor dead.
    survivor->SlashedByZombie(10, nullptr);
    survivor->SlashedByZombie(10, nullptr);
    // The first round applies the two damage events, the later ones what these raise. The queue
    // has to be empty afterwards, because a check below reads it to show that a slash on a dead
    // survivor adds nothing.
    for (int round = 0; round < 3; ++round) ApplyEvents();
    EXPECT_EQ(state_->_score, 1000 - 10 - 10 - 100);
    EXPECT_TRUE(log.HasLineWith("Damaged Survivor(id:90) by 10.0000000 taking health To 5.00000000"));
    EXPECT_TRUE(log.HasLineWith("Damaged Survivor(id:90) by 10.0000000 taking health To 0.00000000"));
    EXPECT_EQ(survivor->_dead, 1);
    EXPECT_EQ(survivor->Visible, 0);
    EXPECT_EQ(survivor->IsSolid, 0);
    EXPECT_EQ(survivor->_followingPlayer, 0);
    survivor->SlashedByZombie(10, nullptr);
    EXPECT_TRUE(QueuedEvents().empty()) << "the dead take no hits";

    now_ += TSurvivor::RESPAWN_DELAY;
    Step(*survivor);
    EXPECT_EQ(survivor->_dead, 1) << "not before more than five seconds";
    now_ += 1;
    Step(*survivor);
    EXPECT_EQ(survivor->_dead, 0);
    EXPECT_EQ(std::make_pair(survivor->X, survivor->Y), std::make_pair(400.0f, 404.0f)) << "at its start point";
    EXPECT_FLOAT_EQ(survivor->_health, TSurvivor::START_HEALTH);
    EXPECT_EQ(survivor->Visible, 1);
    EXPECT_EQ(state_->_score, 880);
}

TEST_F(SurvivorTest, TwoSurvivorsOnEachOtherDriftApartUnlessAWallIsInTheWay)
{
    auto first = SurvivorAt(400, 400), second = SurvivorAt(404, 400);
    for (int i = 0; i < 40; ++i) {
        first->PushAwayFromSurvivors();
        second->PushAwayFromSurvivors();
    }
    // They start 4 pixels apart. The lower bound shows that the pushing reaches its distance, the
    // upper one that it stops there and overshoots by less than 2 pixels.
    EXPECT_GE(second->X - first->X, TSurvivor::PUSH_AWAY_DISTANCE);
    EXPECT_LT(second->X - first->X, TSurvivor::PUSH_AWAY_DISTANCE + 2);

    // Two on the very same spot have no direction to part in: they stay where they are.
    auto stacked = SurvivorAt(200, 200), onTop = SurvivorAt(200, 200);
    stacked->PushAwayFromSurvivors();
    onTop->PushAwayFromSurvivors();
    EXPECT_EQ(std::make_pair(onTop->X, onTop->Y), std::make_pair(200.0f, 204.0f));

    // Just east of the wall of column 2 (up to x 48): the one at the wall cannot give way.
    UseMap({"......", "..#...", "......"});
    auto walled = SurvivorAt(56, 20), free = SurvivorAt(60, 20);
    for (int i = 0; i < 40; ++i) {
        walled->PushAwayFromSurvivors();
        free->PushAwayFromSurvivors();
    }
    // The wall's right edge is x 48, and half of the 12 pixel feet box makes 54 the westmost X.
    // The walled survivor starts at 56 and can give way by 2 pixels at most, so the free one has
    // to make up the rest of the distance.
    EXPECT_GE(walled->X, 54);
    EXPECT_GE(free->X - walled->X, TSurvivor::PUSH_AWAY_DISTANCE);
}

TEST_F(SurvivorTest, WalksThroughPeopleButNotThroughWallsOrSolidObjects)
{
    // The wall tile covers x 64 to 80 and y 32 to 48, so the case at (70, 40) lands in it.
    UseMap({"..........", "..........", "....#.....", ".........."});
    auto survivor = SurvivorAt(20, 20);
    auto player = AvatarAt(0, 100, 20);
    auto other = SurvivorAt(120, 20);
    auto crate = NewEntity<TEntity>();
    crate->X = 130, crate->Y = 0, crate->Collision = 0, crate->IsSolid = 1;
    crate->CollisionBoxWidth = crate->CollisionBoxHeight = 16;
    struct TMoveCase {
        const char* Name;
        float X, Y;
        int Free;
    };
    const TMoveCase cases[] = {
        {"open floor", 20, 50, 1},
        {"a player", 100, 20, 1},
        {"another survivor", 120, 20, 1},
        {"a wall", 70, 40, 0},
        {"a solid object of collision type 0", 138, 10, 0},
    };
    for (const auto& each : cases)
        EXPECT_EQ(survivor->CanMoveTo(each.X, each.Y + 4), each.Free) << each.Name;
}

TEST_F(SurvivorTest, ItsRecordIsTheInteractiveOneAndLoadingSetsTheFeetBoxAndStart)
{
    auto survivor = SurvivorAt(0, 0);
    // Moved after SurvivorAt settled it at (0, 4), so the copy's start of (64, 96) must come from
    // the loaded position and not from the old start point.
    survivor->X = 64, survivor->Y = 96;
    survivor->InteractInterval = 2500;
    auto stream = std::make_shared<TBankStream>(std::make_shared<TBank>());
    survivor->Save(*stream);
    stream->Seek(0);
    auto copy = NewEntity<TSurvivor>();
    copy->Load(*stream);
    EXPECT_EQ(std::make_pair(copy->_startX, copy->_startY), std::make_pair(64.0f, 96.0f));
    EXPECT_EQ(copy->CollisionBoxWidth, 12);
    EXPECT_EQ(copy->CollisionBoxHeight, 8);
    EXPECT_EQ(copy->InteractInterval, 2500);
    EXPECT_EQ(stream->Pos(), stream->Size()) << "nothing of its own follows the interactive record";

    // A facing beyond the eight directions in a snapshot is not taken.
    TSurvivorSnapshot snapshot;
    snapshot._direction = 9;
    snapshot._health = 120;
    snapshot._name = "Walt";
    copy->_direction = 6;
    // One bad field does not void the snapshot: the facing keeps its old 6 while name and health
    // are taken.
    copy->LoadFromSnapshot(snapshot);
    EXPECT_EQ(copy->_direction, 6);
    EXPECT_EQ(copy->_name, "Walt");
    EXPECT_FLOAT_EQ(copy->_health, 120);
}

TEST_F(SurvivorTest, TheFollowCircleIsDrawnOnTheLayerAboveAndTheSurvivorOnItsOwn)
{
    auto device = std::make_shared<TRecordingGraphics>(320, 240);
    const auto previous = CurrentGraphicsDevice();
    SetCurrentGraphics(device);
    auto survivor = SurvivorAt(100, 100);
    survivor->LayerIndex = 2;
    struct TDrawCase {
        const char* Name;
        int32_t Following;
        float RadiusAlpha;
        int RenderedLayer;
        bool Circle, Shadow;
    };
    const TDrawCase cases[] = {
        {"a follower, on the layer above", 1, 0.5f, 3, true, false},
        {"fading out after it was lost", 0, 0.3f, 3, true, false},
        {"idle, on the layer above", 0, 0, 3, false, false},
        {"its own layer", 1, 1, 2, false, true},
        {"two layers up", 1, 1, 4, false, false},
    };
    // The fields are set by hand and Update is not run, so the alpha stays as the table gives it.
    // The circle needs the layer above, 3 for a survivor on 2, and an alpha over zero; the second
    // case shows that it does not need a followed player.
    for (const auto& each : cases) {
        survivor->_followingPlayer = each.Following;
        survivor->_radiusAlpha = each.RadiusAlpha;
        survivor->RenderingLayerIndex = each.RenderedLayer;
        device->Calls.clear();
        survivor->Render();
        int circles = 0, shadows = 0, rims = 0;
        for (const auto& call : device->Calls) {
            // A width of 200 is twice the 100 pixel follow reach. The fill is drawn at a tenth of
            // the radius alpha, so 0.5 gives 0.05.
            if (call.Kind == TDrawKind::Oval && call.Width == 200 && call.State.Blue == 255) {
                ++circles;
                EXPECT_FLOAT_EQ(call.State.Alpha, each.RadiusAlpha * 0.1f) << each.Name;
            }
            if (call.Kind == TDrawKind::Oval && call.Width == 16 && call.Height == 11) ++shadows;
            if (call.Kind == TDrawKind::Line) ++rims;
        }
        EXPECT_EQ(circles, each.Circle ? 1 : 0) << each.Name;
        EXPECT_EQ(rims > 0, each.Circle) << each.Name;
        EXPECT_EQ(shadows, each.Shadow ? 1 : 0) << each.Name;
    }
    SetCurrentGraphics(previous);
}

TEST_F(SurvivorTest, ZombiesHuntAndTheHudShowsOnlyLivingFollowers)
{
    auto player = AvatarAt(0, 430, 400);
    auto survivor = SurvivorAt(400, 400);
    const auto& hunted = GameObjectHooks().SurvivorTarget;
    const auto& shown = HudServices().FollowingSurvivor;
    // Stops the test if either hook is unset, because the lines below call both. SurvivorTarget
    // has three answers: empty for what is not a survivor, false for one that zombies leave alone,
    // true for one to hunt.
    ASSERT_TRUE(hunted && shown);
    EXPECT_FALSE(hunted(*player).has_value()) << "a player is no survivor";
    EXPECT_EQ(hunted(*survivor), std::optional<bool>(false)) << "an idle survivor";
    EXPECT_FALSE(shown(*survivor));
    Follow(*survivor, player);
    survivor->_health = 150;
    EXPECT_EQ(hunted(*survivor), std::optional<bool>(true));
    EXPECT_EQ(shown(*survivor), std::make_optional(std::pair{150.0f, 200.0f}));
    survivor->Despawn();
    EXPECT_EQ(hunted(*survivor), std::optional<bool>(false)) << "a dead one";
}

TEST_F(SurvivorTest, TheNameTableHoldsFiftyFiveNamesOneOfThemTwice)
{
    const auto& names = TSurvivor::Names();
    const std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 55u);
    EXPECT_EQ(names[0], "Honorable Tramp");
    EXPECT_EQ(names[5], "Psychopath");
    for (const auto& name : names) EXPECT_LE(name.size(), 21u) << name;
    std::set<std::string> drawn;
    // Each construction draws a name. If the draws are even, a given name comes up about 36 times
    // in 2000, so a missing one points to an entry the draw cannot reach.
    for (int i = 0; i < 2000; ++i) drawn.insert(TSurvivor()._name);
    EXPECT_EQ(drawn, distinct) << "every entry can be drawn";
}

TEST_F(SurvivorTest, OnlyTheLostPlayerEventMayComeFromAClient)
{
    auto survivor = SurvivorAt(400, 400);
    const auto sender = Participant(1);
    struct TSenderCase {
        int32_t ID;
        bool Allowed;
    };
    for (const TSenderCase each : {TSenderCase{TSurvivor::WORLD_EVENT_ID_LOST_PLAYER, true},
                                   TSenderCase{TSurvivor::WORLD_EVENT_ID_DAMAGE, false},
                                   TSenderCase{TSurvivor::WORLD_EVENT_ID_KILL, false},
                                   TSenderCase{TSurvivor::WORLD_EVENT_ID_RESPAWN, false},
                                   TSenderCase{TSurvivor::WORLD_EVENT_ID_SAFE, false},
                                   TSenderCase{TInteractiveEntity::WORLD_EVENT_ID_INTERACT, false}}) {
        // An empty refusal means the event is accepted. Even the interact event is refused when a
        // client sends it, like those that change health or score.
        auto event = TWorldEvent::Create(each.ID, survivor);
        EXPECT_EQ(WorldEventRefusal(*event, *sender).empty(), each.Allowed) << each.ID;
    }
}

}  // namespace
