// The shipped doors, switches, triggers, spawn chamber and exits: their pictures, sounds and
// animations load, and on the start yard a lever opens its door and the checkpoint trigger
// makes the chamber the checkpoint; the courtyard's way back; the survivor and its safe zone.
#include "engine/geometry.h"
#include "engine/graphics/image.h"
#include "game/objects/door.h"
#include "game/objects/map_exit_trigger.h"
#include "game/objects/spawn_chamber.h"
#include "game/objects/survivor.h"
#include "game/objects/switch.h"
#include "game/objects/trigger.h"
#include "game_test_support.h"
#include "net/network_game_interface.h"
#include "net/session_wiring.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_session_services.h"
#include "world/directions.h"

#include <filesystem>

namespace {

// Runs the shipped content through the real loaders and plays short scenes on the shipped maps. A
// scene loads a map as host, finds its objects by name, places an avatar by the centre of its
// collision box and calls Update or an interact method on the object itself, so no full game tick
// runs. Effects that go out as world events appear once ApplyWorldEvents has run, and a change of
// map once the queued game changes have. Time moves only when a test advances the replaced clock.
class GameplayContentTest : public GameTest {
protected:
    // The in-game hook and the session services are set after the base class has built its session
    // and state; TearDown puts both back.
    void SetUp() override
    {
        RegisterScriptNatives();
        GameTest::SetUp();
        NativeGameState().InGame = InGameState;
        WireSessionServices();
    }
    void TearDown() override
    {
        // The two prices are static and loading the start yard changes them to 500 and 250, so
        // they are restored for the tests that follow.
        TSpawnChamber::FullPrice = 10000, TSpawnChamber::MinimumPrice = 1000;
        NativeSessionServices() = TNativeSessionServices();
        NativeGameState().InGame = nullptr;
        GameTest::TearDown();
        // Destroying a process shortens the list, so the first one is taken until none is left
        // instead of walking the list.
        while (!TVirtualMachine::Processes().empty())
            TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
    }
    template <class T>
    Ref<T> Named(const std::string& name)
    {
        // Gives null for an entity of another type too, so asserting the result checks both the
        // name and the class that the map gave the object.
        return std::dynamic_pointer_cast<T>(TEntity::EntityByName(name));
    }
    // A participant's avatar with its collision-box centre at (x, y).
    Ref<TPlayer> AvatarAt(int32_t id, float x, float y)
    {
        // Adds a new participant with this id on each call.
        auto player = GiveAvatar(Participant(id));
        player->LayerIndex = 1;
        // The reverse of Centre: the offset of the box and half its width are taken off. With an
        // offset of 4 and a width of 12, x = 100 gives X = 100 - (4 + 6) = 90. The half is an
        // integer division, so an odd width rounds down.
        player->X = x - static_cast<float>(player->CollisionBoxX + player->CollisionBoxWidth / 2);
        player->Y = y - static_cast<float>(player->CollisionBoxY + player->CollisionBoxHeight / 2);
        return player;
    }

    // Lives from before SetUp until after TearDown, so relative paths such as "Bin/Audio" and
    // "pak::" paths work throughout a test.
    TShippedContentFolder content_;
};

TEST_F(GameplayContentTest, ThePicturesAndSoundsOfTheObjectsLoad)
{
    // Only the presence of the sound files is checked, by paths relative to the content folder.
    for (const char* sound : {"Switchs/use.wav", "Doors/open.wav", "Doors/countdown.wav", "Doors/explode.wav",
                              "Doors/place.wav", "Spawn Chamber/buy.wav"})
        EXPECT_TRUE(std::filesystem::exists(std::string("Bin/Audio/SFX/Objects/") + sound)) << sound;
    struct TShippedPicture {
        const char* Path;
        const char* Animation;
    };
    // A null animation means that loading the picture is the whole check. A picture with two
    // needed animations is listed once for each.
    for (const TShippedPicture picture :
         {TShippedPicture{"Trigger\\default.ini", nullptr}, TShippedPicture{"Trigger\\map_exit.ini", nullptr},
          TShippedPicture{"Trigger\\map_change.ini", nullptr}, TShippedPicture{"Switchs\\Default.ini", "open"},
          TShippedPicture{"Switchs\\Default.ini", "close"}, TShippedPicture{"Doors\\door_1.ini", "open"},
          TShippedPicture{"Doors\\explosive.ini", nullptr}, TShippedPicture{"Doors\\explosion_large.ini", "explode"},
          TShippedPicture{"Spawn Chamber\\Top.ini", nullptr}, TShippedPicture{"Spawn Chamber\\Bottom.ini", nullptr},
          TShippedPicture{"Spawn Chamber\\Puff.ini", "begin"}}) {
        const auto image = LoadINIImage(std::string("pak::Bin\\Graphics\\Objects\\") + picture.Path);
        // Stops at a missing picture because the image is dereferenced next.
        ASSERT_TRUE(image) << picture.Path;
        if (picture.Animation) {
            EXPECT_TRUE(image->FindAnimation(picture.Animation)) << picture.Path;
        }
    }
}

TEST_F(GameplayContentTest, OnTheStartYardALeverOpensItsDoorAndATriggerSetsTheCheckpoint)
{
    BeHost();
    state_->LoadMap("pak::Bin\\Maps\\start.map");
    const auto door = Named<TDoor>("yard_door");
    const auto lever = Named<TSwitch>("yard_lever");
    const auto chamber = Named<TSpawnChamber>("yard_chamber");
    const auto checkpoint = Named<TTrigger>("chamber_checkpoint");
    // These are asserted since the checks below go through the pointers; the plate is only
    // required to exist as a switch.
    ASSERT_TRUE(door && lever && chamber && checkpoint && Named<TSwitch>("yard_plate"));
    ASSERT_TRUE(Named<TDoor>("blast_door") && Named<TMapExitTrigger>("yard_exit"));
    ASSERT_TRUE(Named<TMapChangeTrigger>("to_courtyard"));
    EXPECT_EQ(Named<TMapChangeTrigger>("to_courtyard")->_mapFile, "courtyard");
    EXPECT_EQ(Named<TMapChangeTrigger>("to_courtyard")->OriginalInteractDescription, "Travel To The Courtyard");
    EXPECT_EQ(Named<TDoor>("blast_door")->_explodeToOpen, 1);
    EXPECT_EQ(Named<TDoor>("card_door")->_keyCodeColour, 1);
    // The door has to start locked, or finding it unlocked after the lever would prove nothing.
    EXPECT_EQ(door->_locked, 1);
    ASSERT_TRUE(door->Image);
    // The box ends exactly at the lower edge of the picture, and the next check wants it shorter
    // than the picture, so the upper part is not solid.
    EXPECT_EQ(door->CollisionBoxY + door->CollisionBoxHeight, door->Image->Height) << "a door stands on its picture's foot";
    EXPECT_LT(door->CollisionBoxHeight, door->Image->Height) << "and is solid along what its leaf draws, not above it";
    EXPECT_EQ(door->Collision, 0);
    EXPECT_TRUE(lever->_openAnimation && lever->_closeAnimation);
    EXPECT_EQ(TSpawnChamber::FullPrice, 500);
    EXPECT_EQ(TSpawnChamber::MinimumPrice, 250);
    EXPECT_EQ(checkpoint->CollisionBoxWidth, 96);

    float leverX, leverY;
    lever->Centre(leverX, leverY);
    auto player = AvatarAt(0, leverX, leverY);
    // Stands for the player holding the interact key, which the lever looks at in its own Update.
    player->_interactDown = 1;
    now_ += 1000;
    lever->Update();
    // The press goes out as a world event, so the lever and the door are checked after the events
    // have been applied.
    CurrentNetwork().ApplyWorldEvents();
    EXPECT_EQ(lever->_active, 1);
    EXPECT_EQ(door->_locked, 0) << "the lever's event names the door";

    float x, y;
    checkpoint->Centre(x, y);
    player->X = checkpoint->X + 40;
    player->Y = checkpoint->Y + 20;
    // Unlike with the lever, the result is checked right after Update, with no events applied in
    // between.
    checkpoint->Update();
    EXPECT_EQ(state_->_checkpointSpawnChamber.lock(), chamber);
}

TEST_F(GameplayContentTest, FromTheCourtyardAPlayerTravelsBackToTheStartYard)
{
    BeHost();
    state_->LoadMap("pak::Bin\\Maps\\courtyard.map");
    const auto back = Named<TMapChangeTrigger>("to_start");
    ASSERT_TRUE(back) << "the courtyard's way back";
    EXPECT_EQ(back->OriginalInteractDescription, "Travel Back To The Start Yard");
    float x, y;
    back->Centre(x, y);
    auto player = AvatarAt(0, x, y);
    // Replaces the layer 1 that AvatarAt sets by the trigger's own, so the checks for standing
    // there and interacting use the layer the map gives it.
    player->LayerIndex = back->LayerIndex;
    EXPECT_EQ(player->CanMoveTo(player->X, player->Y), 1) << "a player can stand at it";
    ASSERT_EQ(back->CanInteract(player), 1);

    std::vector<std::string> loaded;
    const auto previousLoad = NetworkGameServices().LoadMap;
    // Records the path instead of loading the map, which keeps the courtyard in place.
    NetworkGameServices().LoadMap = [&](const std::string& path) { loaded.push_back(path); };
    back->Interact(player);
    // Interact only queues the change of map. The queue must run before the real service is put
    // back, or the map would be loaded for real and the list stay empty.
    RunQueuedGameChanges();
    NetworkGameServices().LoadMap = previousLoad;
    EXPECT_EQ(loaded, std::vector<std::string>{"pak::Bin\\Maps\\start.map"});
}

TEST_F(GameplayContentTest, TheSurvivorsPicturesHoldEveryDirectionAndItsCryLoads)
{
    const std::string folder = "pak::Bin\\Graphics\\Objects\\NPC\\Survivor\\";
    const auto survivor = LoadINIImage(folder + "Survivor.ini");
    ASSERT_TRUE(survivor);
    // Walking and hurt animations are named by kind and direction together, so a direction without
    // its picture fails by name here.
    for (const auto& direction : DirectionNames)
        for (const char* kind : {"walk_", "hurt_"})
            EXPECT_TRUE(survivor->FindAnimation(kind + direction)) << kind << direction;
    const auto gibs = LoadINIImage(folder + "gibs.ini");
    ASSERT_TRUE(gibs);
    for (const char* part : {"head", "meat", "limbs"}) EXPECT_TRUE(gibs->FindAnimation(part)) << part;
    EXPECT_TRUE(LoadINIImage(folder + "blood.ini"));
    const auto splat = LoadINIImage(folder + "splat.ini"), puff = LoadINIImage(folder + "Puff.ini");
    ASSERT_TRUE(splat && puff);
    EXPECT_TRUE(splat->FindAnimation("main"));
    EXPECT_TRUE(puff->FindAnimation("begin"));
    const auto zone = LoadINIImage(folder + "survivor_zone.ini");
    ASSERT_TRUE(zone);
    EXPECT_GE(zone->Width, 48) << "the zone is as large as its picture";
    EXPECT_TRUE(std::filesystem::exists("Bin/Audio/SFX/Objects/NPC/Survivor/die.wav"));
}

// The yard's survivor, asked by a player who then walks to the safe zone, follows all the way
// and is saved there.
TEST_F(GameplayContentTest, OnTheStartYardASurvivorFollowsAPlayerToItsSafeZone)
{
    BeHost();
    state_->LoadMap("pak::Bin\\Maps\\start.map");
    // The world services have a server flag that this test sets itself in addition to BeHost, and
    // clears at its end.
    WorldServices().ServerFlag = 1;
    const auto survivor = Named<TSurvivor>("yard_survivor");
    const auto zone = Named<TSurvivorSafeZone>("survivor_safe_zone");
    ASSERT_TRUE(survivor && zone);
    EXPECT_EQ(std::make_pair(survivor->CollisionBoxWidth, survivor->CollisionBoxHeight), std::make_pair(12, 8));
    EXPECT_EQ(std::make_pair(survivor->_startX, survivor->_startY), std::make_pair(survivor->X, survivor->Y));
    // The reward is checked as a difference, so the score the map starts with does not matter.
    const int32_t score = state_->_score;
    float fromX, fromY, toX, toY;
    survivor->Centre(fromX, fromY);
    zone->Centre(toX, toY);
    auto player = AvatarAt(0, fromX + 20, fromY);
    player->LayerIndex = survivor->LayerIndex;
    survivor->InvokeInteract(player);
    // Following starts with the event that the request raised, so it is applied before the walk
    // begins.
    CurrentNetwork().ApplyWorldEvents();
    ASSERT_EQ(survivor->_followingPlayer, 1);
    // The player covers half a unit per step: a distance of 300 takes 600 steps.
    const int steps = static_cast<int>(DistanceBetweenPoints(fromX + 20, fromY, toX, toY) / 0.5f);
    // After the player has arrived, up to 400 more steps of 16 ms, 6.4 seconds, let the survivor
    // catch up. The loop ends as soon as it is disposed.
    for (int i = 0; i <= steps + 400 && survivor->Disposed == 0; ++i) {
        // Runs from 0 to 1 over the walk and then stays at 1, so the player waits in the zone.
        const float t = std::min(1.0f, static_cast<float>(i) / static_cast<float>(steps));
        // Moves the centre of the player's box in a straight line from 20 right of the survivor to
        // the centre of the zone. From 100 to 300, half way is 120 + 180 * 0.5 = 210.
        player->X = fromX + 20 + (toX - fromX - 20) * t - static_cast<float>(player->CollisionBoxX + player->CollisionBoxWidth / 2);
        player->Y = fromY + (toY - fromY) * t - static_cast<float>(player->CollisionBoxY + player->CollisionBoxHeight / 2);
        now_ += 16;
        survivor->Update();
        // Applied after each update, so what the survivor raises in one step is in force in the
        // next.
        CurrentNetwork().ApplyWorldEvents();
    }
    EXPECT_EQ(survivor->Disposed, 1) << "still at " << survivor->X << ", " << survivor->Y;
    // The 5000 points tell a rescue from any other way of being disposed.
    EXPECT_EQ(state_->_score, score + 5000);
    WorldServices().ServerFlag = 0;
}

}  // namespace
