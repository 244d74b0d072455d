// The script library's natives: every name scripts may call, registered once each and in the
// library's table order (the order the registry lists them in).
#include "script/natives/script_natives.h"
#include "script/virtual_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both spelling and place count: swapping "Abs" and "ACos" or writing "Eof" for "EOF" fails the
// comparison below. Adding, removing or moving a native therefore means changing this list and,
// where the number of names changes, the count at the end of the test. Take care with the commas:
// C++ joins neighbouring string literals, so leaving one out between "Trim" and "Lower" would
// still compile and yield the single name "TrimLower".
const std::vector<std::string> LibraryNatives = {
    "CreateList", "ListAddLast", "ListAddFirst", "ClearList", "CountList", "ListContains", "ListIsEmpty",
    "ListRemove", "ListLast", "ListFirst", "ListAtIndex", "ListIndexOf", "ListCopy", "SwapLists", "ReverseList",
    "Abs", "ACos", "ASin", "ATan", "ATan2", "Ceil", "Cos", "Cosh", "Exp", "Floor", "Log", "Log10", "Sin",
    "Sinh", "Sqr", "Tan", "Tanh", "Min", "Max", "Rand", "Rnd", "RndSeed", "SeedRnd", "Int", "Float", "String",
    "Bin", "Hex", "Instr", "Lset", "Rset", "Left", "Right", "Mid", "Replace", "Trim", "Lower", "Upper",
    "Timeout", "Sleep", "ReadFile", "WriteFile", "CloseFile", "EOF", "FilePos", "FileLen", "ReadByte",
    "ReadShort", "ReadInt", "ReadFloat", "ReadDouble", "ReadLong", "ReadString", "ReadLine", "WriteByte",
    "WriteShort", "WriteInt", "WriteFloat", "WriteDouble", "WriteLong", "WriteString", "WriteLine",
    "LoadString", "SaveString", "ChangeDir", "CurrentDir", "CreateDir", "CreateFile", "CopyFile", "CopyDir",
    "RenameFile", "FileType", "FileSize", "FileTime", "FileMode", "SetFileMode", "ReadDir", "NextFile",
    "CloseDir", "LoadDir", "RealPath", "ExtractDir", "ExtractExt", "StripDir", "StripExt", "StripAll",
    "StripSlash", "Print", "Input", "Confirm", "Notify", "Proceed", "RequestDir", "RequestFile", "OpenURL",
    "CurrentDate", "CurrentTime", "IsType", "CountObjectsByType", "GetEntities", "GetEntityByType",
    "FindEntityByType", "LoadImage", "LoadAnimImage", "DrawImage", "ImageWidth", "ImageHeight",
    "GetConsoleFont", "GetScoreFont", "GraphicsWidth", "GraphicsHeight", "TextWidth", "TextHeight", "DrawText",
    "LoadSound", "PlaySound", "CueSound", "SetBGM", "FadeBGM", "ResumeChannel", "PauseChannel", "DisableInput",
    "EnableInput", "Millisecs", "KeyDown", "KeyHit", "PressKey", "ReleaseKey", "HitKey", "GetEntityCenterX",
    "GetEntityCenterY", "GetEntityByName", "FindEntityByName", "GetEntityX", "GetEntityY", "PositionEntity",
    "SetEntityColor", "DistanceBetweenEntities", "SetEntityFrame", "DestroyEntity", "MoveEntityToEntity",
    "MoveEntityTo", "EntityMoving", "SetEntityEnabled", "SetEntityVisible", "TeleportEntity", "SetCameraTarget",
    "GetCameraTarget", "GetCameraX", "GetCameraY", "PositionCamera", "FlashCamera", "ShakeCamera", "FadeCamera",
    "TriggerEvent", "InvokeScriptEvent", "GetFlag", "SetFlag", "FlagExists", "GetMapUID", "CrashedLastRun",
    "CreateObjective", "SetObjectiveDescription", "GetObjectiveDescription", "AddObjectiveTarget",
    "RemoveObjectiveTarget", "ClearObjectiveTargets", "SetActiveObjective", "GetActiveObjective",
    "SetObjectiveHudText", "IsLockOpen", "SetSwitchUsed", "SetDoorLocked", "SetDoorAlwaysOpen", "RespawnPickup",
    "PickupAvailable", "IsZombieFrozen", "GetWeaponOwner", "GetWeaponName", "IsServer", "BroadcastChat",
    "GetLocalClient", "GetLocalPlayer", "GetClientCount", "GetClientByIndex", "GetClientByID",
    "GetClientScoreRanking", "GetClientUsername", "GetClientID", "GetClientPlayer", "IsClientDead",
    "GetClientDeathTime", "RespawnClient", "DespawnClient", "KillClient", "CountClientInventory",
    "GetClientInventoryItem", "RemoveClientInventoryItem", "AddClientInventoryItem", "GetClientScore",
    "SetClientScore", "GetTotalScore", "GetScore", "SetScore", "GetRank", "HasEnoughScore",
    "GetBoughtShopItemCount", "GetTotalShopItemCount", "SetProfileSlotEnabled", "OpenMessageBox",
    "CloseMessageBox", "IsMessageBoxOpen", "SetStartingWeapon", "SetFriendlyFire", "SetPVP",
    "SetManualSpawning", "SetManualDeathScreen", "SetUseRandomSpawning", "SetDrawPlayerCompassPips",
    "SetDrawZombieCompassPips", "SetLocalCompassTarget", "SetShowScoreHud", "SetShowRemotePlayerStatsHUD",
    "SetNightMode", "SetSpawnZombies", "SetSpawnFodderZombies", "GetSpawnFodderZombies",
    "SetSpawnGroundZombies", "GetSpawnGroundZombies", "SetMaximumZombies", "SetMaximumFodderZombies",
    "SetDifficultyCurve", "SetGameMode", "RestartCurrentMap", "StartCutscene", "EndCutscene", "InCutscene",
};

}  // namespace

// The registry is shared by the whole program, so the test empties it, registers the library twice
// and compares what is listed with LibraryNatives. Nothing is restored at the end: the library's
// natives stay registered, and names that other tests had added beyond these are gone until they
// are registered again.
TEST(ScriptNatives, EveryNativeIsRegisteredOnceUnderItsNameInTableOrder)
{
    // Start from an empty registry: other tests of this program register natives too.
    for (const auto& name : TVirtualMachine::FunctionNames()) TVirtualMachine::UnregisterFunction(name);
    // Must follow the emptying: a native still present from another test could keep its earlier
    // place, and the order seen would then depend on which tests ran before.
    RegisterScriptNatives();
    // If names were appended without a look for duplicates, this call would double the list to 504
    // entries and the comparison would fail.
    RegisterScriptNatives();  // a second registration adds nothing
    // Vector equality checks the length and each pair of names in turn, so this one comparison
    // covers missing, extra, repeated and misplaced natives.
    EXPECT_EQ(TVirtualMachine::FunctionNames(), LibraryNatives);
    // Guards the expected list itself: one lost comma would leave 251 names here.
    EXPECT_EQ(LibraryNatives.size(), 252u);
}
