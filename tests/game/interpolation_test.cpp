// How a client applies and interpolates snapshot records: the rule of each field kind at the
// two sides of delta 0.5, positions that move at the snapshots' rate without passing the next
// value, and the fields the owning client keeps.
#include "game/network_entity.h"
#include "game_test_support.h"
#include "net/world_snapshot.h"

#include <cmath>

namespace {

// A record with one field for each kind of value that the rules treat differently. Facing is a
// byte here but an int32_t in the entity, so applying it also crosses widths.
class TGlideSnapshot : public TNetworkEntitySnapshot {
public:
    uint8_t Facing = 0;
    int32_t Ammo = 0;
    std::string Label;
    float X = 0;
    float Y = 0;
    float Speed = 0;
    double Fuel = 0;
    int64_t Counter = 0;
};

class TGlideEntity : public TNetworkEntity {
public:
    // Ties the entity to its record type. X and Y are not declared here because the entity
    // inherits them.
    TGlideEntity() { SetSnapshotStateType(TypeIdOf<TGlideSnapshot>()); }
    int32_t Facing = 0;
    int32_t Ammo = 0;
    std::string Label;
    float Speed = 0;
    double Fuel = 0;
    int64_t Counter = 0;
};

std::shared_ptr<TGlideSnapshot> Record(uint8_t facing, int32_t ammo, const std::string& label, float x, float y,
                                       float speed, double fuel, int64_t counter)
{
    auto record = std::make_shared<TGlideSnapshot>();
    record->Enabled = record->Visible = 1;
    record->Facing = facing, record->Ammo = ammo, record->Label = label, record->X = x, record->Y = y;
    record->Speed = speed, record->Fuel = fuel, record->Counter = counter;
    return record;
}

class InterpolationTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A field marked DoNotInterpolate keeps the previous value until delta 0.5 and then takes
        // the next one. Speed carries the mark too, but as a float other than a position it is
        // interpolated all the same. RemoteOnly on X leaves the field alone on the client that
        // owns the entity.
        RegisterType<TGlideSnapshot, TNetworkEntitySnapshot>("TGlideSnapshot")
            .Field("Facing", &TGlideSnapshot::Facing, {{"DoNotInterpolate", "1"}})
            .Field("Ammo", &TGlideSnapshot::Ammo)
            .Field("Label", &TGlideSnapshot::Label)
            .Field("X", &TGlideSnapshot::X, {{"RemoteOnly", "1"}})
            .Field("Y", &TGlideSnapshot::Y, {{"DoNotInterpolate", "1"}})
            .Field("Speed", &TGlideSnapshot::Speed, {{"DoNotInterpolate", "1"}})
            .Field("Fuel", &TGlideSnapshot::Fuel)
            .Field("Counter", &TGlideSnapshot::Counter, {{"DoNotInterpolate", "1"}});
        // The fields carry the same names as in the record, so a value in one has its counterpart
        // in the other.
        RegisterType<TGlideEntity, TNetworkEntity>("TGlideEntity")
            .Field("Facing", &TGlideEntity::Facing)
            .Field("Ammo", &TGlideEntity::Ammo)
            .Field("Label", &TGlideEntity::Label)
            .Field("Speed", &TGlideEntity::Speed)
            .Field("Fuel", &TGlideEntity::Fuel)
            .Field("Counter", &TGlideEntity::Counter);
        // 10 ms frames and 50 ms snapshots: positions move a fifth of a snapshot's step a frame.
        GameEngine->_loop.FrameTime.Min = GameEngine->_loop.FrameTime.Max = 10;
        entity_ = NewEntity<TGlideEntity>();
        entity_->X = 100;
        entity_->Y = 100;
    }

    Ref<TGlideEntity> entity_;
};

TEST_F(InterpolationTest, EachKindFollowsItsRuleAtBothSidesOfTheMiddle)
{
    const auto prev = Record(2, 10, "a", 100, 100, 0, 0, 5);
    const auto next = Record(6, 20, "b", 110, 110, 10, 10, 9);
    struct TSide {
        float Delta;
        int32_t Facing, Ammo;
        const char* Label;
        float Y, Speed;
        double Fuel;
        int64_t Counter;
    };
    // At 0.49 Ammo is 10 + 10 x 0.49 = 14.9, cut to 14 and not rounded to 15. The held fields and
    // the label still show prev. At exactly 0.5 they already show next.
    for (const TSide side : {TSide{0.49f, 2, 14, "a", 100, 4.9f, 4.9, 5}, TSide{0.5f, 6, 15, "b", 110, 5, 5, 9}}) {
        // X moves from where the entity stands, so it is put back for the second side. The step is
        // 10 x 10 / 50 = 2 either way.
        entity_->X = 100;
        entity_->InterpolateFields(*prev, *next, side.Delta, true);
        EXPECT_EQ(entity_->Facing, side.Facing) << side.Delta;
        EXPECT_EQ(entity_->Ammo, side.Ammo) << side.Delta;
        EXPECT_EQ(entity_->Label, side.Label) << side.Delta;
        EXPECT_FLOAT_EQ(entity_->X, 102) << "a fifth of the step per frame, whatever delta is";
        EXPECT_FLOAT_EQ(entity_->Y, side.Y) << side.Delta;
        EXPECT_FLOAT_EQ(entity_->Speed, side.Speed) << "other floats interpolate anyway";
        // Delta is a float, so the double result is slightly off from 4.9 and needs a tolerance.
        EXPECT_NEAR(entity_->Fuel, side.Fuel, 1e-5) << side.Delta;
        EXPECT_EQ(entity_->Counter, side.Counter) << side.Delta;
    }
}

TEST_F(InterpolationTest, AHeldPositionJumpsOnlyFromTheMiddle)
{
    // Within 32 pixels the first interpolation starts from prev's value; a longer jump keeps
    // where the entity was until the middle.
    entity_->_oldY = 100;
    // The jump is measured from prev to next, here 60 - 40 = 20 pixels. The entity's own distance
    // of 60 from prev does not count, and Y takes 40.
    entity_->InterpolateFields(*Record(0, 0, "", 0, 40, 0, 0, 0), *Record(0, 0, "", 0, 60, 0, 0, 0), 0.2f, true);
    EXPECT_FLOAT_EQ(entity_->Y, 40);
    entity_->_oldY = 100;
    // Now prev and next are 160 pixels apart, so before the middle Y stays at the old 100 instead
    // of going to 40.
    entity_->InterpolateFields(*Record(0, 0, "", 0, 40, 0, 0, 0), *Record(0, 0, "", 0, 200, 0, 0, 0), 0.2f, true);
    EXPECT_FLOAT_EQ(entity_->Y, 100);
    // Past the middle, at 0.6, the long jump is made in one go to next's value.
    entity_->InterpolateFields(*Record(0, 0, "", 0, 40, 0, 0, 0), *Record(0, 0, "", 0, 200, 0, 0, 0), 0.6f, false);
    EXPECT_FLOAT_EQ(entity_->Y, 200);
}

TEST_F(InterpolationTest, PositionsNeverPassTheNextValue)
{
    struct TGlide {
        float Current, Previous, Next, Expected;
    };
    // The step is a fifth of next - prev. From 118 it is (100 - 120) / 5 = -4, giving 114. Equal
    // snapshots give no step, so 90 stays. 150 and 99 already lie beyond next in the direction of
    // travel and are set to it.
    for (const TGlide glide : {TGlide{100, 100, 110, 102}, TGlide{90, 100, 100, 90}, TGlide{150, 100, 120, 120},
                               TGlide{118, 120, 100, 114}, TGlide{99, 120, 100, 100}}) {
        // The delta of 0.3 plays no part: the first case gives 102, not 103.
        EXPECT_FLOAT_EQ(entity_->InterpolatePosition(glide.Current, glide.Previous, glide.Next, 0.3f), glide.Expected)
            << glide.Current << " from " << glide.Previous << " to " << glide.Next;
    }
}

TEST_F(InterpolationTest, WithoutFrameTimesAPositionTakesTheNextValue)
{
    // Without a frame time there is no share of the step to work out, so the position goes
    // straight to next.
    GameEngine->_loop.FrameTime.Min = GameEngine->_loop.FrameTime.Max = 0;
    EXPECT_FLOAT_EQ(entity_->InterpolatePosition(100, 100, 110, 0.1f), 110);
    EXPECT_FLOAT_EQ(entity_->InterpolatePosition(100, 100, 100, 0.1f), 100);
}

TEST_F(InterpolationTest, TheOwningClientKeepsItsRemoteOnlyFields)
{
    BeLocal(Participant(2));
    const auto prev = Record(2, 10, "a", 300, 100, 0, 0, 5);
    const auto next = Record(6, 20, "b", 310, 110, 10, 10, 9);
    // Owner 2 is the local client, 3 is another one, and -1 matches no participant. The last two
    // are treated alike.
    for (int32_t owner : {2, 3, -1}) {
        entity_->_clientID = owner;
        entity_->X = 100;
        entity_->InterpolateFields(*prev, *next, 0.6f, false);
        // X moves by a fifth of 310 - 300 from its own 100. It does not first jump to prev's 300.
        EXPECT_FLOAT_EQ(entity_->X, owner == 2 ? 100 : 102) << "owner " << owner;
        entity_->X = 100;
        entity_->LoadFromSnapshot(*prev);
        // Loading a record sets X at once with no gliding, but the owner's copy is left alone here
        // as well.
        EXPECT_FLOAT_EQ(entity_->X, owner == 2 ? 100 : 300) << "owner " << owner;
        // Ammo is not marked RemoteOnly, so the owner takes it from the record like the others.
        EXPECT_EQ(entity_->Ammo, 10);
    }
}

// The update of a client's entity reads the two newest snapshots at the session's delta.
TEST_F(InterpolationTest, ClientUpdateFollowsTheBracketingSnapshots)
{
    TNetwork& network = CurrentNetwork();
    for (const auto& [time, record] : {std::pair{now_ + 50, Record(2, 10, "a", 100, 100, 0, 0, 5)},
                                       std::pair{now_ + 150, Record(6, 20, "b", 110, 110, 10, 10, 9)}}) {
        auto snapshot = std::make_shared<TWorldSnapshot>();
        snapshot->Time = time;
        auto state = std::make_shared<TEntitySnapshotState>();
        state->Entity = entity_;
        state->EntitySnapshot = record;
        snapshot->States.push_back(state);
        network.AddSnapshot(snapshot);
    }
    // The times have to be worked out again after the snapshots are added, since the delta depends
    // on them.
    network.CalcTimes();
    // The values below hold only at this delta, so the test stops here if it differs.
    ASSERT_FLOAT_EQ(network.GetSnapshotDelta(), 0.5f);
    entity_->Update();
    EXPECT_EQ(entity_->Ammo, 15);
    EXPECT_EQ(entity_->Label, "b");
    // With the flag set, Update leaves the entity's fields alone. Ammo is set to 0 first, so that
    // a snapshot value of 15 written over it would show.
    entity_->_doNotInterpolateState = 1;
    entity_->Ammo = 0;
    entity_->Update();
    EXPECT_EQ(entity_->Ammo, 0);
    // The snapshots refer to entity_ and sit in the session's network, so they are dropped before
    // the test ends.
    network.ForgetSnapshotsAndEvents();
}

}  // namespace
