/*
 * Exercises the common entity behaviour: the global lists, lookups, movement, animation, explosion
 * damage, sound volume, screen tests and depth order. The fixture replaces the clock with a number
 * the tests advance by hand, so timed behaviour gives the same result on every run. It also fixes
 * a 320x240 view with the camera at zero, which puts the view centre at (160, 120). Several tests
 * look closely at ownership, since EntityList keeps entities alive while they may dispose
 * themselves or others in the middle of an update.
 */
#include "engine/graphics/animation.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"
#include "platform/clock.h"
#include "support/sound_fixtures.h"
#include "world/camera.h"
#include "world/map.h"
#include "world_test_support.h"

namespace {

class EntityTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The lambda captures the fixture, so TearDown has to remove it before the fixture goes
        // away.
        SetClockSource([this] { return now; });
        VirtualWidth = 320;
        VirtualHeight = 240;
        CameraX = CameraY = CameraRenderX = CameraRenderY = 0;
    }
    void TearDown() override
    {
        SetClockSource(nullptr);
        VirtualWidth = VirtualHeight = 0;
        WorldTest::TearDown();
    }
    // Milliseconds. Tests add to it between updates.
    int64_t now = 1000;
};

std::shared_ptr<TImage> ImageOfSize(int width, int height)
{
    auto image = std::make_shared<TImage>();
    image->Width = width;
    image->Height = height;
    // Frames 0 to 7 cover every animation range used with these images.
    image->FrameCount = 8;
    return image;
}

TEST_F(EntityTest, NewEntityDefaultsAndListPlace)
{
    auto first = NewEntity<TTestMarker>();
    auto entity = NewEntity<TTestMarker>();
    EXPECT_EQ(entity->Enabled, 1);
    EXPECT_EQ(entity->Visible, 1);
    // Three channels at 255 each, so the image is drawn untinted.
    EXPECT_EQ(entity->Red + entity->Green + entity->Blue, 765);
    EXPECT_EQ(entity->Alpha, 1.0f);
    EXPECT_EQ(entity->BlendMode, 3);
    EXPECT_EQ(entity->Collision, -1);
    // The timer starts at the current clock value, which is 1000 here.
    EXPECT_EQ(entity->_objectiveFlashTimer, 1000);
    EXPECT_EQ(EntityList.Last(), entity);
    EXPECT_EQ(EntityList.First(), first);
}

TEST_F(EntityTest, DisposeLeavesEveryList)
{
    auto entity = NewEntity<TTestMarker>();
    HitTargetList.AddLast(entity);
    RenderEntityList.AddLast(entity);
    entity->InProjectileTargetList = 1;
    // Parent is a weak reference and EntityList still holds this new parent. It can therefore only
    // read as expired below because Dispose cleared it, not because the parent died.
    entity->Parent = NewEntity<TTestMarker>();
    entity->Dispose();
    EXPECT_FALSE(EntityList.Contains(entity.get()));
    EXPECT_FALSE(HitTargetList.Contains(entity.get()));
    EXPECT_FALSE(RenderEntityList.Contains(entity.get()));
    EXPECT_EQ(entity->InProjectileTargetList, 0);
    EXPECT_EQ(entity->Disposed, 1);
    EXPECT_TRUE(entity->Parent.expired());
}

TEST_F(EntityTest, DisposingTheLastHolderInsideDisposeIsSafe)
{
    std::weak_ptr<TEntity> weak;
    {
        auto entity = NewEntity<TTestMarker>();
        weak = entity;
    }
    // The temporary from lock() is gone at the end of this statement. Dispose then removes the
    // last owner while it is still running on the object, so it has to keep the object alive until
    // it is done.
    TEntity* held = weak.lock().get();  // now only the list holds it
    held->Dispose();
    EXPECT_TRUE(weak.expired());
}

TEST_F(EntityTest, LookupsByNameAndID)
{
    auto first = NewEntity<TTestMarker>();
    first->Name = "Door1";
    auto second = NewEntity<TTestMarker>();
    second->Name = "door1";
    first->GenerateDynamicID();
    second->GenerateDynamicID();
    // Names compare without regard to case, so both entities match and the earlier one in the list
    // wins. Once it is disposed the same lookup finds the second.
    EXPECT_EQ(TEntity::EntityByName("DOOR1"), first);
    EXPECT_EQ(TEntity::EntityByName("door2"), nullptr);
    // IDs are handed out in sequence, so two calls in a row differ by one.
    EXPECT_EQ(second->UniqueID, first->UniqueID + 1);
    EXPECT_EQ(TEntity::EntityByUID(second->UniqueID), second);
    first->Dispose();
    EXPECT_EQ(TEntity::EntityByName("door1"), second);
    EXPECT_EQ(TEntity::EntityByUID(first->UniqueID), nullptr);
}

TEST_F(EntityTest, DetermineDirection)
{
    struct Case {
        int current;
        float dx, dy;
        int eightWay, expected;
    };
    // The results read as 0 up, 3 down, 6 right, 7 left, 1 up-right, 2 up-left, 4 down-right and 5
    // down-left, with positive dy pointing down. In four-way mode a diagonal turns to its
    // horizontal side: (1, 1) gives 6, not 4. Tiny offsets count as no movement on that axis, so
    // (0.09, 3) is plain down, and (0.05, -0.05) keeps the current direction 5.
    for (Case c : {Case{5, 0.05f, -0.05f, 1, 5}, Case{0, 1, 1, 0, 6}, Case{0, 1, 1, 1, 4}, Case{0, 1, -1, 1, 1},
                   Case{0, -1, 1, 1, 5}, Case{0, -1, -1, 1, 2}, Case{0, -1, 1, 0, 7}, Case{6, 0, 2, 1, 3},
                   Case{6, 0, -2, 0, 0}, Case{2, 0.09f, 3, 1, 3}, Case{3, 0, 0, 0, 3}}) {
        EXPECT_EQ(TEntity::DetermineDirection(c.current, c.dx, c.dy, c.eightWay), c.expected)
            << c.current << " " << c.dx << "," << c.dy << " " << c.eightWay;
    }
}

TEST_F(EntityTest, StraightMoveEndsExactlyOnTheTarget)
{
    auto entity = NewEntity<TTestMarker>();
    entity->MoveTo(7, 0, 4);
    entity->Update();
    // One step of 4 would leave 3, less than another step, and the entity lands on 7 within this
    // single update instead of stopping at 4.
    EXPECT_EQ(entity->X, 7);
    EXPECT_EQ(entity->IsMoving, 0);

    entity->MoveTo(7, 20, 4);
    entity->Update();
    // Here 16 units remain after the step, so the move goes on.
    EXPECT_FLOAT_EQ(entity->Y, 4);
    EXPECT_EQ(entity->IsMoving, 1);
}

TEST_F(EntityTest, DisabledEntityDoesNotUpdate)
{
    auto entity = NewEntity<TTestMarker>();
    entity->Enabled = 0;
    entity->MoveTo(7, 0, 4);
    entity->Update();
    // The pending move is not even started while Enabled is 0.
    EXPECT_EQ(entity->X, 0);
}

TEST_F(EntityTest, AnimationPlaysAndIsProtectedWhileImportant)
{
    auto entity = NewEntity<TTestMarker>();
    entity->Image = ImageOfSize(16, 16);
    auto walk = TAnimation::Create("walk", 2, 5, 100, ANIMATION_LOOP);
    // It has two frames and does not loop, so it can reach Finished; the looping walk cannot serve
    // for that.
    auto die = TAnimation::Create("die", 6, 7, 100, ANIMATION_ONCE);

    entity->PlayAnimation(walk, 0);
    ASSERT_NE(entity->Animation, nullptr);
    EXPECT_NE(entity->Animation, walk);  // its own copy
    EXPECT_EQ(entity->Frame, 2);
    // 150 ms is past one 100 ms frame but short of two, so the walk goes from frame 2 to 3.
    now += 150;
    entity->Update();
    EXPECT_EQ(entity->Frame, 3);
    EXPECT_EQ(entity->Image->_useAnimationList, 0);

    auto running = entity->Animation;
    entity->PlayAnimation(walk, 0);
    EXPECT_EQ(entity->Animation, running);  // same name: not restarted
    EXPECT_EQ(entity->Frame, 3);

    // The 1 marks the animation as important: until it finishes, other animations cannot replace
    // it.
    entity->PlayAnimation(die, 1);
    EXPECT_EQ(entity->Animation->Name, "die");
    entity->PlayAnimation(walk, 0);
    EXPECT_EQ(entity->Animation->Name, "die");  // important and unfinished
    // Stopping is refused under the same rule as replacing. It works further down, once Finished
    // is 1.
    entity->StopAnimation();
    EXPECT_NE(entity->Animation, nullptr);

    // Five steps make 750 ms, well over the 200 ms that two frames of 100 ms need.
    for (int i = 0; i < 5; ++i) {
        now += 150;
        entity->Update();
    }
    ASSERT_EQ(entity->Animation->Finished, 1);
    entity->StopAnimation();
    EXPECT_EQ(entity->Animation, nullptr);
    entity->PlayAnimation(walk, 0);  // a stopped important animation blocks nothing
    ASSERT_NE(entity->Animation, nullptr);
    EXPECT_EQ(entity->Animation->Name, "walk");
}

TEST_F(EntityTest, ObjectiveFlashTogglesForItsDuration)
{
    auto entity = NewEntity<TTestMarker>();
    entity->FlashObjective(500);
    std::vector<int> states;
    for (int i = 0; i < 8; ++i) {
        now += 101;
        entity->Update();
        states.push_back(entity->_objectiveFlash);
    }
    // The flash starts at 1000 and toggles about every 100 ms: on at 1101, off at 1202, on at
    // 1303, off at 1404. At 1505 the 500 ms are over, and it stays off from then on.
    EXPECT_EQ(states, (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(EntityTest, ExplosionDamage)
{
    struct THit {
        std::vector<std::string>* log;
        float damage;
    };
    class TTarget : public TTestMarker {
    public:
        void HitByExplosionDamage(float damage, float angle, const std::shared_ptr<TWeapon>&) override
        {
            hits->push_back(Name + ":" + std::to_string(static_cast<int>(damage)) + "@" +
                            std::to_string(static_cast<int>(angle)));
        }
        std::vector<std::string>* hits = nullptr;
    };
    std::vector<std::string> hits;
    // The targets go into HitTargetList as well as EntityList, and the log below shows them in the
    // order they were added.
    auto make = [&](const char* name, float x) {
        auto target = NewEntity<TTarget>();
        target->Name = name;
        target->X = x;
        target->BoundingBoxWidth = target->BoundingBoxHeight = 10;
        target->hits = &hits;
        HitTargetList.AddLast(target);
        return target;
    };
    auto near = make("near", 30);
    // Marks the limit of the reach: with radius 20 and boxes 10 wide, an offset of 40 is still hit
    // and 41 is not.
    auto edge = make("edge", 40);
    make("far", 41);
    auto hidden = make("hidden", 10);
    hidden->Visible = 0;
    auto zombie = make("zombie", 20);
    // It lives on the stack and is in no list, so it cannot be hit by its own explosion.
    TTestMarker source;
    source.Angle = 90;
    source.BoundingBoxWidth = source.BoundingBoxHeight = 10;

    std::vector<Ref<TEntity>> exploded;
    int reports = 0;
    WorldServices().IsZombie = [&](const TEntity& e) { return &e == zombie.get(); };
    // Each target reports 25 health, so 30 damage kills and 10 does not.
    WorldServices().Health = [](const TEntity&) { return 25.0f; };
    WorldServices().OnZombieExploded = [&](const Ref<TWeapon>&, const std::vector<Ref<TEntity>>& list) {
        ++reports;
        exploded = list;
    };

    // Zero damage reaches nobody, not even targets within range.
    TEntity::ApplyExplosionDamage(source, 0, 20, nullptr);
    EXPECT_TRUE(hits.empty());
    TEntity::ApplyExplosionDamage(source, 30, 20, nullptr);
    // Damage does not fall with distance: 30 arrives at offset 20 as at 40. The angle is the
    // source's own Angle, and the hidden target is passed over.
    EXPECT_EQ(hits, (std::vector<std::string>{"near:30@90", "edge:30@90", "zombie:30@90"}));
    // Killed zombies are gathered and reported in one call. The other targets would die of 30
    // damage too but are not in the list.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(exploded, (std::vector<Ref<TEntity>>{zombie}));

    hits.clear();
    TEntity::ApplyExplosionDamage(source, 10, 20, nullptr);  // the zombie survives
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(hits.size(), 3u);
    (void)near;
    (void)edge;
}

TEST_F(EntityTest, SoundVolumeFallsWithDistanceFromTheViewCentre)
{
    SoundSettings().SFXVolume = 0.8f;
    struct Case {
        float distance, volume;
    };
    // Volume is full up to distance 100 and falls evenly to zero at 300. At 200 the factor is (300
    // - 200) / (300 - 100) = 0.5, which with the 0.8 setting gives 0.4.
    for (Case c : {Case{200, 0.4f}, Case{50, 0.8f}, Case{100, 0.8f}, Case{300, 0.0f}, Case{350, 0.0f}}) {
        TTestMarker entity;
        entity.X = 160 + c.distance;
        entity.Y = 120;
        EXPECT_NEAR(entity.WorkOutSoundVolume(100, 300), c.volume, 1e-5) << c.distance;
    }
    TTestMarker same;
    same.X = 200;
    same.Y = 120;
    EXPECT_EQ(same.WorkOutSoundVolume(10, 10), 0.0f);  // no range: silent, not NaN
}

TEST_F(EntityTest, PlaySoundIsSilentInAServerProcess)
{
    // The Null driver lets the sound path run on machines without an audio device.
    ASSERT_TRUE(TAudioSystem::SelectDriver("Null"));
    SoundSettings().GameEngineExists = true;
    std::vector<uint8_t> samples(800, 0);
    std::string error;
    auto sound = std::make_shared<TSound>();
    sound->_sound = TAudioSound::FromBytes(sound_fixtures::Wav(1, 1, 8000, 8, samples), "beep.wav", 0, error);
    ASSERT_NE(sound->_sound, nullptr) << error;
    SoundSettings().SFXVolume = 1.0f;

    TTestMarker entity;
    entity.X = 360;  // 200 pixels right of the view centre
    entity.Y = 120;
    auto channel = entity.PlaySound(sound, 100, 300);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->Playing());
    // Halfway between 100 and 300, with the setting at 1.
    EXPECT_NEAR(channel->Volume(), 0.5f, 1e-5);
    channel->Stop();
    EXPECT_EQ(entity.PlaySound(nullptr, 100, 300), nullptr);

    WorldServices().ServerFlag = 1;
    EXPECT_EQ(entity.PlaySound(sound, 100, 300), nullptr);
}

TEST_F(EntityTest, EntitiesMayDisposeThemselvesAndOthersDuringTheWalk)
{
    class TSelfDisposer : public TTestMarker {
    public:
        void Update() override
        {
            ++updates;
            // The victim may already be disposed, as for entity 2, so a second Dispose has to do
            // no harm.
            if (victim) victim->Dispose();
            if (disposeSelf) Dispose();
            if (spawn) NewEntity<TTestMarker>();
        }
        int updates = 0;
        std::shared_ptr<TEntity> victim;
        bool disposeSelf = false;
        bool spawn = false;
    };
    // These references keep the disposed entities in memory, so their counters can still be read
    // after the walk.
    std::vector<std::shared_ptr<TSelfDisposer>> all;
    for (int i = 0; i < 6; ++i) all.push_back(NewEntity<TSelfDisposer>());
    all[0]->disposeSelf = true;
    all[1]->victim = all[3];  // later in the list: never visited
    all[2]->victim = all[0];  // already visited and gone
    all[4]->disposeSelf = true;
    // Entity 4 removes itself and the next one in the same update, so the walk must find its way
    // on without either.
    all[4]->victim = all[5];
    all[2]->spawn = true;
    EntityList.ForEach([](const std::shared_ptr<TEntity>& e) { e->Update(); });
    EXPECT_EQ(all[0]->updates, 1);
    EXPECT_EQ(all[1]->updates, 1);
    EXPECT_EQ(all[2]->updates, 1);
    EXPECT_EQ(all[3]->updates, 0);
    EXPECT_EQ(all[4]->updates, 1);
    EXPECT_EQ(all[5]->updates, 0);
    EXPECT_EQ(EntityList.Count(), 3u);  // entities 1, 2 and the new one
}

TEST_F(EntityTest, LoadingAndUnloadingAMapLeavesNothingAlive)
{
    auto parent = NewEntity<TTestMarker>();
    // Children point to the parent weakly; EntityList is what keeps them alive.
    for (int i = 0; i < 3; ++i) NewEntity<TTestMarker>()->Parent = parent;
    TMap source;
    source.AddLayer(std::make_shared<TMapLayer>());
    auto file = StreamOf({});
    ASSERT_EQ(source.Save(*file), 1);
    source.Dispose();
    // The saved originals and the last reference to the parent must go, or every round would find
    // them beside the loaded entities.
    DisposeAllEntities();
    parent.reset();

    // Only weak references are collected, so the test itself cannot keep anything alive.
    std::vector<std::weak_ptr<TEntity>> entities;
    std::vector<std::weak_ptr<TMapLayer>> layers;
    std::vector<std::weak_ptr<TMapTile>> tiles;
    for (int round = 0; round < 100; ++round) {
        TMap map;
        file->Seek(0);
        ASSERT_EQ(map.Load(*file), 1);
        for (const auto& e : EntityList.ToVector()) {
            e->PlayAnimation(TAnimation::Create("idle", 0, 1, 10, ANIMATION_LOOP), 0);
            entities.push_back(e);
        }
        layers.push_back(map.Layers[0]);
        tiles.push_back(map.Layers[0]->TileData.At(1, 1));
        // Walks a copy, since each Dispose takes an entity out of the list.
        for (const auto& e : EntityList.ToVector()) e->Dispose();
        map.Dispose();
    }
    // The file holds the parent and three children, so 100 rounds give 400. Without this check an
    // empty load would pass the expiry tests.
    ASSERT_EQ(entities.size(), 400u);
    for (const auto& e : entities) EXPECT_TRUE(e.expired());
    for (const auto& l : layers) EXPECT_TRUE(l.expired());
    for (const auto& t : tiles) EXPECT_TRUE(t.expired());
}

TEST_F(EntityTest, ScreenTests)
{
    TTestMarker entity;
    EXPECT_EQ(entity.OnScreen(0), 0);  // needs an image
    entity.Image = ImageOfSize(16, 16);
    struct Case {
        float x, y;
        int margin, expected;
    };
    // Edges that merely touch do not count. At x = -16 a 16-pixel image ends at 0 and is off; at
    // -20 it ends at -4, which a margin of 5 brings back. The last pixel (319, 239) is on, 320 is
    // off.
    for (Case c : {Case{0, 0, 0, 1}, Case{-16, 0, 0, 0}, Case{-20, 0, 5, 1}, Case{320, 100, 0, 0}, Case{319, 239, 0, 1}}) {
        entity.X = c.x;
        entity.Y = c.y;
        EXPECT_EQ(entity.OnScreen(c.margin), c.expected) << c.x << "," << c.y << " margin " << c.margin;
    }

    auto player = NewEntity<TTestMarker>();
    player->Image = ImageOfSize(20, 20);
    player->X = 1000;
    player->Y = 1000;
    // Stands in for the player list with a single player.
    WorldServices().AnyPlayer = [&](const std::function<bool(const TEntity&)>& test) { return test(*player); };
    // The player's screen area: 320 x 240 centred on (1010, 1010).
    EXPECT_EQ(TEntity::RectOnPlayerScreen(850, 890, 1, 1), 1);
    // The one-pixel rectangle ends at 850, exactly where the area begins, and touching is not
    // enough.
    EXPECT_EQ(TEntity::RectOnPlayerScreen(849, 890, 1, 1), 0);
    // 1170 is the right edge of the player's area (850 + 320): outside without a margin, inside
    // with a margin of 1.
    entity.X = 1170;
    entity.Y = 1000;
    EXPECT_EQ(entity.OnPlayerScreen(nullptr, 0), 0);
    EXPECT_EQ(entity.OnPlayerScreen(player.get(), 1), 1);
    entity.Image.reset();
    // Without an image the collision box is tested. It starts at 1170 - 1 = 1169, one pixel inside
    // the area.
    entity.CollisionBoxX = -1;
    entity.CollisionBoxWidth = 4;
    entity.CollisionBoxHeight = 4;
    EXPECT_EQ(entity.OnPlayerScreen(nullptr, 0), 1);
}

TEST_F(EntityTest, DepthOrderAndDistance)
{
    TTestMarker a, b;
    a.Y = 10;
    b.Y = 10;
    b.CollisionBoxHeight = 4;
    // Both have the same Y, but b's collision box reaches 4 lower, so it sorts after a. The result
    // is 1 or 0, not a signed three-way value.
    EXPECT_EQ(TEntity::DepthSortCompare(b, a), 1);
    EXPECT_EQ(TEntity::DepthSortCompare(a, b), 0);
    a.Image = ImageOfSize(8, 8);
    a.Image->DepthBias = 5;
    EXPECT_EQ(TEntity::DepthSortCompare(a, b), 1);
    // The entity's own bias of -10 is enough to undo the image's 5 and move a back before b.
    a.DepthBias = -10;
    EXPECT_EQ(TEntity::DepthSortCompare(a, b), 0);

    TTestMarker c, d;
    c.Image = ImageOfSize(10, 10);  // centre (5, 5)
    d.X = 30;
    d.Y = 5;
    d.CollisionBoxWidth = 10;  // centre (35, 5)
    EXPECT_FLOAT_EQ(TEntity::DistanceBetweenEntities(c, d), 30);
}

}  // namespace
