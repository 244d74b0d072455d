// A map script that drives entities, the camera, flags, objectives and a door in one time
// slice of the machine, as a map's start event would.
#include "natives_world_support.h"

namespace {

using NativesWorldScenarioTest = WorldNativesTest;

// Once Execute returns, the test reads the effects back from player, door, the camera, GameEngine
// and game, and does not rely on anything the script returns.
TEST_F(NativesWorldScenarioTest, AMapScriptDrivesTheWorldDuringItsTimeSlice)
{
    auto player = Make(0, 0);
    player->Name = "Player";
    auto gate = Make(640, 480);
    gate->Name = "NorthGate";
    gate->LayerIndex = 1;
    auto door = Make<TTestDoor>(700, 480);
    door->Name = "GateDoor";
    // Starts locked, so the 0 checked at the end can only come from the script's SetDoorLocked
    // call.
    door->_locked = 1;

    // The script writes "player" and "NORTHGATE" for entities named "Player" and "NorthGate", so
    // the test also rests on name lookup ignoring case.
    auto script = TCompiler::CompileString(
        "var objective;\n"
        "function OnMapStart() {\n"
        "  var player = FindEntityByName(\"player\");\n"
        "  TeleportEntity(player, GetEntityByName(\"NORTHGATE\"));\n"
        "  SetCameraTarget(player);\n"
        "  SetFlag(\"gate_reached\", \"yes\", 0);\n"
        "  objective = CreateObjective(\"Open the gate\");\n"
        "  AddObjectiveTarget(objective, GetEntityByName(\"GateDoor\"));\n"
        "  SetActiveObjective(objective);\n"
        "  SetDoorLocked(GetEntityByName(\"GateDoor\"), 0);\n"
        "  FadeCamera(1, 0, 500);\n"
        "}\n");
    ASSERT_TRUE(script) << TCompiler::GetError();
    auto thread = TVirtualMachine::CreateProcess(script)->CreateThread();
    // Call in the support header passes 0 here and reads the result at once; this passes 1 and
    // checks the world only after Execute.
    thread->Invoke("OnMapStart", 1);
    TVirtualMachine::Execute(10);

    EXPECT_FLOAT_EQ(player->X, 640);
    EXPECT_EQ(player->LayerIndex, 1);
    EXPECT_EQ(GetCameraTarget(), player);
    // The graphics are 320 wide, so centring on x 640 puts the left edge at 640 - 160 = 480.
    EXPECT_FLOAT_EQ(GetCameraX(), 640 - 160);
    EXPECT_EQ(GameEngine->GetFlag("Gate_Reached"), "yes");
    ASSERT_EQ(game.Objectives.size(), 1u);
    EXPECT_EQ(game.CurrentObjective, game.Objectives[0]);
    // ASSERT stops the test here, so Targets[0] below is not read from an empty list.
    ASSERT_EQ(game.Objectives[0]->Targets.size(), 1u);
    EXPECT_EQ(game.Objectives[0]->Targets[0], door);
    EXPECT_EQ(door->_locked, 0);
    EXPECT_EQ(thread->GetVariableObject("objective"), game.Objectives[0]);
}

}  // namespace
