// Entity natives driven from scripts.
#include "natives_world_support.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

using NativesEntitiesTest = WorldNativesTest;

// Drives the entity natives on entities made by the fixture, then reads the fields of the C++
// objects to see what the script changed. Entities enter a script as parameters wrapped by Obj,
// and results come back through Call. The tests cover whole-number reads, moves and teleports,
// including their effect on the camera. The last two check which arguments are refused and that
// entities can be used without a game.
TEST_F(NativesEntitiesTest, ReadsPositionsAndCentres)
{
    auto e = Make(10.7f, -20.7f);
    e->CollisionBoxWidth = 15;
    e->CollisionBoxHeight = 9;
    e->CollisionBoxX = 100;  // the centre of these natives leaves the box offset out
    // Half the box is a whole-number division: 15 / 2 is 7, so 10.7 + 7 = 17.7 reads as 17, where
    // 7.5 would have given 18.
    const struct {
        const char* call;
        int32_t expected;
    } cases[] = {
        {"GetEntityX(e)", 10},       {"GetEntityY(e)", -20},
        {"GetEntityCenterX(e)", 17}, {"GetEntityCenterY(e)", -16},  // -20.7 + 4 truncated toward zero
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Call(std::string("function test(e) { return ") + c.call + "; }", {Obj(e)}).ToInt(), c.expected)
            << c.call;
    }
}

TEST_F(NativesEntitiesTest, FindsTheFirstEntityOfANameWithoutRegardToCase)
{
    // Both names match the search, so the order in which the entities are made decides which one
    // is found.
    auto first = Make();
    first->Name = "Gate";
    auto second = Make();
    second->Name = "gate";
    // The last spelling shows that the names of natives ignore case as well.
    for (const char* native : {"GetEntityByName", "FindEntityByName", "findentitybyname"}) {
        EXPECT_EQ(Call(std::string("function test() { return ") + native + "(\"GATE\"); }").ToObject(), first)
            << native;
    }
    EXPECT_EQ(Call("function test() { return GetEntityByName(\"nobody\"); }").ToObject(), nullptr);
}

TEST_F(NativesEntitiesTest, SettersWriteTheFields)
{
    auto e = Make(1, 2);
    Call("function test(e) { PositionEntity(e, 5.5, -3.25); SetEntityColor(e, 10, 20, 30); SetEntityFrame(e, 4);"
         " SetEntityEnabled(e, 0); SetEntityVisible(e, 0); }",
         {Obj(e)});
    // Setters keep the fraction, unlike GetEntityX and GetEntityY, which truncate.
    EXPECT_FLOAT_EQ(e->X, 5.5f);
    EXPECT_FLOAT_EQ(e->Y, -3.25f);
    // Positioning places the entity directly and must not start a move.
    EXPECT_EQ(e->IsMoving, 0);
    EXPECT_EQ(std::vector<int32_t>({e->Red, e->Green, e->Blue}), std::vector<int32_t>({10, 20, 30}));
    EXPECT_EQ(e->Frame, 4);
    EXPECT_EQ(e->Enabled, 0);
    EXPECT_EQ(e->Visible, 0);
}

TEST_F(NativesEntitiesTest, DistanceCountsTheBoxOffset)
{
    auto a = Make(0, 0);
    auto b = Make(0, 0);
    a->CollisionBoxWidth = b->CollisionBoxWidth = 10;
    const std::string source = "function test(a, b) { return DistanceBetweenEntities(a, b); }";
    // Both boxes start at the same place with equal sizes, so their centres coincide and the
    // distance is 0.
    EXPECT_EQ(Call(source, {Obj(a), Obj(b)}).ToInt(), 0);
    // Offsets of 3 and 4 form a right triangle with a long side of 5.
    b->CollisionBoxX = 3;
    b->CollisionBoxY = 4;
    EXPECT_EQ(Call(source, {Obj(a), Obj(b)}).ToInt(), 5);
    b->X = 0.9f;  // 5.7 truncated
    EXPECT_EQ(Call(source, {Obj(a), Obj(b)}).ToInt(), 5);
}

TEST_F(NativesEntitiesTest, MovesStartStraightMovesThatMeetTheCentres)
{
    auto e = Make(0, 0);
    auto target = Make(100, 50);
    // The odd width of 31 makes the halving visible: its half counts as 15, not 15.5.
    e->CollisionBoxWidth = 10, e->CollisionBoxHeight = 6;
    target->CollisionBoxWidth = 31, target->CollisionBoxHeight = 20;
    EXPECT_EQ(Call("function test(e) { return EntityMoving(e); }", {Obj(e)}).ToInt(), 0);

    Call("function test(e, t) { MoveEntityToEntity(e, t, 2.5); }", {Obj(e), Obj(target)});
    EXPECT_EQ(e->IsMoving, 1);
    // The move target is the mover's own position, not its centre. The target's centre is 100 + 15
    // = 115, and taking off the mover's half width of 5 gives 110. On the other axis 50 + 10 - 3
    // gives 57.
    EXPECT_FLOAT_EQ(e->MoveTargetX, 100 + 15 - 5);
    EXPECT_FLOAT_EQ(e->MoveTargetY, 50 + 10 - 3);
    EXPECT_FLOAT_EQ(e->MoveSpeed, 2.5f);
    EXPECT_EQ(Call("function test(e) { return EntityMoving(e); }", {Obj(e)}).ToInt(), 1);

    // A second move replaces the one still running, and its coordinates are taken as given, with
    // no centring.
    Call("function test(e) { MoveEntityTo(e, -7.5, 8, 1); }", {Obj(e)});
    EXPECT_FLOAT_EQ(e->MoveTargetX, -7.5f);
    EXPECT_FLOAT_EQ(e->MoveTargetY, 8);
    EXPECT_FLOAT_EQ(e->MoveSpeed, 1);
}

TEST_F(NativesEntitiesTest, DestroyEntityTakesItOutOfTheList)
{
    auto e = Make();
    Call("function test(e) { DestroyEntity(e); }", {Obj(e)});
    // The local pointer keeps the object alive after it leaves the list, so its fields can still
    // be read.
    EXPECT_FALSE(EntityList.Contains(e.get()));
    EXPECT_EQ(e->Disposed, 1);
}

TEST_F(NativesEntitiesTest, TeleportingTheCameraTargetMovesTheCameraAtOnce)
{
    auto player = Make(0, 0);
    auto other = Make(0, 0);
    auto destination = Make(1000, 2000);
    destination->LayerIndex = 2;
    SetCameraTarget(player);
    // Taken after SetCameraTarget, so that it holds the camera's position for a player at 0.
    const float startX = GetCameraX();

    // This entity is not the camera target, so it takes the destination's position and layer while
    // the camera stays where it was.
    Call("function test(e, d) { TeleportEntity(e, d); }", {Obj(other), Obj(destination)});
    EXPECT_FLOAT_EQ(other->X, 1000);
    EXPECT_EQ(other->LayerIndex, 2);
    EXPECT_FLOAT_EQ(GetCameraX(), startX);

    Call("function test(e, d) { TeleportEntity(e, d); }", {Obj(player), Obj(destination)});
    EXPECT_FLOAT_EQ(player->Y, 2000);
    // The camera has moved the full 1000 with no update or render in between.
    EXPECT_FLOAT_EQ(GetCameraX(), startX + 1000);
    EXPECT_FLOAT_EQ(GetCameraY(), 2000 - 120);
}

TEST_F(NativesEntitiesTest, ArgumentCountsAndNullEntitiesAreErrors)
{
    auto e = Make();
    auto image = std::make_shared<TObject>();  // an object that is no entity counts as null
    // Indexes count from zero, and when both entities are null the first is the one reported. A
    // number in the place of an entity, as in SetEntityColor(5, 1, 2, 3), counts as null too.
    const struct {
        const char* call;
        std::string error;
    } cases[] = {
        {"GetEntityCenterX()", CountError(1, 0)},
        {"GetEntityCenterY(e, e)", CountError(1, 2)},
        {"GetEntityByName()", CountError(1, 0)},
        {"FindEntityByName(1, 2)", CountError(1, 2)},
        {"GetEntityX(null)", NullError(0)},
        {"GetEntityY(o)", NullError(0)},
        {"PositionEntity(e, 1)", CountError(3, 2)},
        {"PositionEntity(null, 1, 2)", NullError(0)},
        {"SetEntityColor(e, 1, 2)", CountError(4, 3)},
        {"SetEntityColor(5, 1, 2, 3)", NullError(0)},
        {"DistanceBetweenEntities(e)", CountError(2, 1)},
        {"DistanceBetweenEntities(null, null)", NullError(0)},
        {"DistanceBetweenEntities(e, null)", NullError(1)},
        {"SetEntityFrame(null, 1)", NullError(0)},
        {"DestroyEntity(o)", NullError(0)},
        {"MoveEntityToEntity(e, e)", CountError(3, 2)},
        {"MoveEntityToEntity(e, null, 1)", NullError(1)},
        {"MoveEntityTo(e, 1, 2)", CountError(4, 3)},
        {"MoveEntityTo(null, 1, 2, 3)", NullError(0)},
        {"EntityMoving(null)", NullError(0)},
        {"SetEntityEnabled(null, 1)", NullError(0)},
        {"SetEntityVisible(e)", CountError(2, 1)},
        {"TeleportEntity(null, e)", NullError(0)},
        {"TeleportEntity(e, o)", NullError(1)},
    };
    for (const auto& c : cases) {
        // Each row's script receives both e and o, so a row can name a real entity, an object of
        // another type, or null.
        const std::string error = CallError(std::string("function test(e, o) { ") + c.call + "; }", {Obj(e), Obj(image)});
        EXPECT_THAT(error, HasSubstr("Host function")) << c.call;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.call;
    }
}

TEST_F(NativesEntitiesTest, EntityNativesNeedNoGame)
{
    // Both are cleared before the entity is made, so making, moving and reading it all happen with
    // no game and no engine.
    inGame = false;
    GameEngine = nullptr;
    auto e = Make(3, 4);
    EXPECT_EQ(Call("function test(e) { PositionEntity(e, 8, 9); return GetEntityX(e); }", {Obj(e)}).ToInt(), 8);
}

}  // namespace
