// Doors, switches, triggers, the spawn chamber and the exits of the shipped start map across
// processes, in a network namespace of the test's own. A host in this process and a witness
// player in another: the host's keycard door, a "Both" trigger, a checkpoint respawn at the
// chamber and the change trigger act alike on both machines. Then a dedicated
// `drovask -server 1` with this process and the witness as its two players, who walk past the
// note, the lever, the plate, the doors, the teleport pad and the chamber to the exit.
#include "game/carried_pickups.h"
#include "game/objects/door.h"
#include "game/objects/spawn_chamber.h"
#include "game/objects/switch.h"
#include "game/objects/trigger.h"
#include "game_process_test.h"
#include "world/map.h"

#include <cmath>
#include <sstream>

namespace {

TEST(GameNamespace, TheStartMapsObjectsActAlikeOnAHostAndItsPlayer)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.ObjectsActAlikeOnAHost*", 1);
}
TEST(GameNamespace, TwoPlayersWalkPastTheStartMapsObjectsToTheExit)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.TwoPlayersWalkPastTheObjects*", 1);
}

Ref<TKeycardPickup> FloorKeycard()
{
    Ref<TKeycardPickup> found;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (auto card = std::dynamic_pointer_cast<TKeycardPickup>(entity); card && card->Disposed == 0) found = card;
    });
    return found;
}

// The distance of the witness's last reported avatar from the entity's centre.
float WitnessAvatarDistance(TWitnessPlayer& witness, const TEntity& entity)
{
    float x = 0, y = 0, ax = 0, ay = 0;
    CollisionCentre(entity, x, y);
    std::istringstream(witness.Last("AVATAR")) >> ax >> ay;
    return std::hypot(ax - x, ay - y);
}

// This process hosts the start map, with a "Both" trigger of the test's own; the witness plays.
TEST_F(GameInNamespace, ObjectsActAlikeOnAHostAndItsPlayer)
{
    TLogCapture log("host.log");
    ASSERT_TRUE(HostTheStartMap());
    TNetwork& session = CurrentNetwork();
    TGameState& state = *CurrentGameState();
    TWitnessPlayer bee(GAME_PORT, "Bee");
    const auto hostStep = [&] {
        Step();
        bee.Collect();
    };
    const auto hostUntil = [&](const std::function<bool()>& condition, int timeoutMs = 10000) {
        return PumpUntil(condition, hostStep, timeoutMs);
    };
    ASSERT_TRUE(hostUntil([&] {
        const auto participant = session.ClientList.First();
        return participant && participant->_player && bee.HasLine("READY");
    }, PROGRAM_START_DEADLINE_MS)) << bee.Output();
    const auto participant = session.ClientList.First();
    // No zombies and no restart of a dead team: the witness dies only when the test says so.
    state._map->SpawnZombies = state._map->SpawnFodderZombies = 0;
    session.SpawnTimeslot = 1000000;

    // The witness takes the yard's keycard and opens the keycard door with it: the host
    // decides, and the door opens on the witness too.
    const auto keycard = FloorKeycard();
    const auto cardDoor = Named<TDoor>("card_door");
    ASSERT_TRUE(keycard && cardDoor);
    ASSERT_EQ(cardDoor->_locked, 1);
    bee.Command("GOTOXY " + CentreWords(*keycard));
    ASSERT_TRUE(hostUntil([&] { return !state._inventory.empty(); })) << "the host holds the card for the witness";
    bee.Command("GOTO card_door 0 -40");
    bee.Command("PRESS interact");
    EXPECT_TRUE(hostUntil([&] { return cardDoor->_locked == 0; })) << "opened on the host";
    EXPECT_TRUE(bee.WaitForLine("DOOR card_door 0", REACTION_DEADLINE_MS, hostStep)) << "and on the witness";
    bee.Command("RELEASE interact");
    EXPECT_TRUE(state._inventory.empty()) << "the card was used up";

    // A "Both" trigger the host adds: the host judges the touch, and it fires once on each.
    auto both = NewEntity<TTrigger>();
    both->Name = "both_note";
    both->X = 400;
    both->Y = 300;
    both->LayerIndex = 2;
    both->CollisionBoxX = both->CollisionBoxY = both->BoundingBoxX = both->BoundingBoxY = 0;
    both->CollisionBoxWidth = both->CollisionBoxHeight = both->BoundingBoxWidth = both->BoundingBoxHeight = 48;
    both->_remote = TTrigger::REMOTE_BOTH;
    both->_direction = TTrigger::ANY_DIRECTION;
    both->_effect = TTrigger::EFFECT_SHOWMESSAGE;
    both->_messageText = "Both of us read this.";
    both->CreateOnClients(-1);
    ASSERT_TRUE(bee.WaitForLine("TRIGGER both_note 0", REACTION_DEADLINE_MS, hostStep));
    bee.Command("GOTO both_note");
    EXPECT_TRUE(hostUntil([&] { return both->_triggerCount == 1; })) << "fired on the host";
    EXPECT_TRUE(bee.WaitForLine("TRIGGER both_note 1", REACTION_DEADLINE_MS, hostStep)) << "and on the witness";
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    hostUntil([&] { return std::chrono::steady_clock::now() > settle; });
    EXPECT_EQ(both->_triggerCount, 1) << "once, while the witness stays inside";
    EXPECT_EQ(bee.Count("TRIGGER both_note 2"), 0u) << bee.Output();
    EXPECT_NE(bee.Last("MESSAGE"), "0") << "the witness reads the message";

    // The witness makes the chamber the checkpoint and dies (a death costs the team 1000): the
    // host respawns it there and charges the chamber's price; both show it.
    const auto chamber = Named<TSpawnChamber>("yard_chamber");
    ASSERT_TRUE(chamber);
    bee.Command("GOTO chamber_checkpoint");
    ASSERT_TRUE(hostUntil([&] { return state._checkpointSpawnChamber.lock() == chamber; }));
    bee.Command("GOTO both_note");
    state.AddScore(2000);
    bee.Command("HURT 1000");
    ASSERT_TRUE(hostUntil([&] { return !participant->_player; })) << bee.Output();
    const int32_t score = state._score;
    ASSERT_TRUE(hostUntil([&] { return participant->_player != nullptr; })) << "respawned";
    const std::string respawnLine = "Player " + std::to_string(participant->_id) + " spawned at checkpoint ID:" +
                                    std::to_string(chamber->UniqueID) + ".";
    EXPECT_LT(std::hypot(participant->_player->X - chamber->X, participant->_player->Y - chamber->Y), 100.0f);
    ASSERT_TRUE(hostUntil([&] { return bee.Count("READY") == 1 && bee.HasLine("DEAD") && WitnessAvatarDistance(bee, *chamber) < 100; }))
        << bee.Output();
    EXPECT_LT(state._score, score) << "the respawn was paid for";
    EXPECT_TRUE(hostUntil([&] { return bee.Last("SCORE") == std::to_string(state._score); })) << bee.Last("SCORE");

    // The witness closes the message first, its text long typed out: the box takes every
    // press while it is open.
    bee.Command("PRESS interact");
    bee.Command("RELEASE interact");
    ASSERT_TRUE(hostUntil([&] { return bee.Last("MESSAGE") == "0"; }, REACTION_DEADLINE_MS))
        << "the witness closed the message";

    // The witness travels by the change trigger, and the host goes along.
    bee.Command("GOTO to_courtyard");
    bee.Command("PRESS interact");
    EXPECT_TRUE(hostUntil([&] { return session.LoadedMap == "courtyard" && bee.HasLine("LOADED courtyard"); })) << bee.Output();

    EXPECT_EQ(bee.Leave(hostStep), 0) << bee.Output();
    session.Close();
    EXPECT_TRUE(log.Contains(respawnLine)) << respawnLine;
}

// A dedicated server on the start map; this process ("Player") walks past its objects while the
// witness ("Bee") watches, and both leave by the exit. The note is read on our machine only; the
// lever and the plate work the yard door, the explosives blow the blast door open and the yard's
// keycard opens the keycard door, on every machine; the pad teleports us behind the chamber;
// the checkpoint trigger makes the chamber the checkpoint for everybody; the exit leads both on
// to the next map.
TEST_F(GameInNamespace, TwoPlayersWalkPastTheObjectsToTheExit)
{
    PrepareShooting();
    std::unique_ptr<TGameServerProcess> server;
    const auto avatar = JoinNewServer(server, {}, "start");
    ASSERT_TRUE(avatar) << "our avatar on the start map";
    TNetwork& session = CurrentNetwork();
    TGameState& state = *CurrentGameState();
    TWitnessPlayer bee(GAME_PORT, "Bee");
    const auto step = [&] {
        Step();
        bee.Collect();
    };
    const auto until = [&](const std::function<bool()>& condition, int timeoutMs = 10000) {
        return PumpUntil(condition, step, timeoutMs);
    };
    ASSERT_TRUE(bee.WaitForLine("READY", PROGRAM_START_DEADLINE_MS, Step)) << bee.Output();
    const auto standOn = [&](const std::string& name, float dx = 0, float dy = 0) {
        ASSERT_TRUE(PlaceAvatarOn(*avatar, name)) << name;
        avatar->X += dx;
        avatar->Y += dy;
        avatar->_lastFrameX = avatar->X;
        avatar->_lastFrameY = avatar->Y;
    };
    KeyBindings[INTERACT_KEY_CODE] = "interact";
    // Holds the interact key until done (or the time is up).
    const auto use = [&](const std::function<bool()>& done, int timeoutMs = 10000) {
        PressKeyCode(INTERACT_KEY_CODE);
        const bool happened = until(done, timeoutMs);
        ReleaseKeyCode(INTERACT_KEY_CODE);
        for (int i = 0; i < 3; ++i) step();
        return happened;
    };

    const auto note = Named<TTrigger>("west_room_note");
    ASSERT_TRUE(note);
    standOn("west_room_note");
    EXPECT_TRUE(until([&] { return note->_triggerCount == 1 && state._messageBoxState != 0; })) << "we read the note";
    EXPECT_EQ(bee.Last("TRIGGER west_room_note"), "0") << "the witness did not";
    state.CloseMessageBox();
    // The box takes every press until it has gone.
    ASSERT_TRUE(until([&] { return state._messageBoxState == 0; }));

    const auto yardDoor = Named<TDoor>("yard_door");
    ASSERT_TRUE(yardDoor);
    standOn("yard_lever");
    EXPECT_TRUE(use([&] { return yardDoor->_locked == 0; })) << "the lever opened the yard door";
    EXPECT_TRUE(bee.WaitForLine("DOOR yard_door 0", REACTION_DEADLINE_MS, step));
    EXPECT_TRUE(bee.WaitForLine("SWITCH yard_lever 1", REACTION_DEADLINE_MS, step));
    standOn("yard_plate");
    EXPECT_TRUE(bee.WaitForLine("SWITCH yard_plate 1", REACTION_DEADLINE_MS, step)) << "the plate is down for the witness too";
    EXPECT_TRUE(until([&] { return bee.Last("DOOR yard_door") == std::to_string(yardDoor->_locked); }))
        << "the yard door stands alike on both";

    const auto blastDoor = Named<TDoor>("blast_door");
    ASSERT_TRUE(blastDoor);
    standOn("blast_door", 0, -40);
    EXPECT_TRUE(use([&] { return blastDoor->_explosivesSet == 1; })) << "the charge is set";
    EXPECT_TRUE(until([&] { return blastDoor->_locked == 0; })) << "and blows the door open";
    EXPECT_TRUE(bee.WaitForLine("DOOR blast_door 0", REACTION_DEADLINE_MS, step));

    const auto keycard = FloorKeycard();
    const auto cardDoor = Named<TDoor>("card_door");
    ASSERT_TRUE(keycard && cardDoor);
    float kx = 0, ky = 0;
    CollisionCentre(*keycard, kx, ky);
    PlaceAvatarCentre(*avatar, kx, ky);
    ASSERT_TRUE(until([&] { return keycard->_isSpawned == 0; })) << "we took the keycard";
    standOn("card_door", 0, -40);
    EXPECT_TRUE(use([&] { return cardDoor->_locked == 0; })) << "the keycard opened its door";
    EXPECT_TRUE(bee.WaitForLine("DOOR card_door 0", REACTION_DEADLINE_MS, step));

    const auto behind = TEntity::EntityByName("behind_the_chamber");
    ASSERT_TRUE(behind);
    standOn("teleport_pad");
    EXPECT_TRUE(until([&] { return std::hypot(avatar->X - behind->X, avatar->Y - behind->Y) < 2; })) << "teleported";

    const auto chamber = Named<TSpawnChamber>("yard_chamber");
    ASSERT_TRUE(chamber);
    standOn("chamber_checkpoint");
    EXPECT_TRUE(until([&] { return state._checkpointSpawnChamber.lock() == chamber; })) << "our checkpoint";
    EXPECT_TRUE(bee.WaitForLine("CHECKPOINT " + std::to_string(chamber->UniqueID), REACTION_DEADLINE_MS, step)) << "and the witness's";

    // The next map is the one the start map names ("pak::Bin\Maps\<name>.map").
    const std::string nextPath = state._map->NextMapPath;
    const std::string next = nextPath.substr(nextPath.rfind('\\') + 1, nextPath.size() - nextPath.rfind('\\') - 5);
    standOn("yard_exit");
    bee.Command("GOTO yard_exit");
    EXPECT_TRUE(use([&] { return session.LoadedMap == next; }, 15000)) << "every player at the exit ends the map";
    EXPECT_TRUE(bee.WaitForLine("LOADED " + next, REACTION_DEADLINE_MS, step)) << bee.Output();

    EXPECT_EQ(bee.Leave(step), 0) << bee.Output();
    session.Close();
}

}  // namespace
