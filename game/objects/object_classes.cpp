/*
 * Describes map object classes to the reflection system and registers them through one entry
 * point. A snapshot type is registered just before its entity: snapshot fields carry options such
 * as a bit width, while entity fields may carry an editor name, an input mode and a choice list.
 * Triggers, map exits, switches, doors and spawn chambers are spelled out here; the other classes
 * have register functions of their own, called from RegisterGameObjectClasses.
 */
#include "game/objects/object_classes.h"

#include "engine/sound/sound.h"
#include "game/objects/ammo_crate.h"
#include "game/objects/chest.h"
#include "game/objects/damage_zone.h"
#include "game/objects/destroyable.h"
#include "game/objects/door.h"
#include "game/objects/lock.h"
#include "game/objects/map_exit_trigger.h"
#include "game/objects/placeable_projectile.h"
#include "game/objects/projectile_spawner.h"
#include "game/objects/spawn_chamber.h"
#include "game/objects/survivor.h"
#include "game/objects/switch.h"
#include "game/objects/trigger.h"
#include "game/objects/turret.h"
#include "game/objects/vending_machine.h"
#include "net/send_authority.h"
#include "platform/reflection.h"

namespace {

// The position in the list stands for the number in the field: False is 0, True is 1. This string
// is built during static initialisation, so the functions that use it must not run from another
// file's static initialiser.
const std::string FALSE_TRUE_ITEMS = "False,True";

void RegisterTrigger()
{
    // No field is listed for this snapshot, so a trigger's settings and its count are registered
    // on the entity alone.
    RegisterType<TTriggerSnapshot, TNetworkEntitySnapshot>("TTriggerSnapshot");
    // The quoted name and the member pointer must be kept in step by hand, as the compiler checks
    // only the pointer. The "url" option of _triggerSound also names _triggerSoundURL as text, so
    // renaming that field means changing both strings.
    RegisterType<TTrigger, TNetworkEntity>("TTrigger")
        .Field("EditorEnabled", &TTrigger::EditorEnabled)
        .Field("EditorName", &TTrigger::EditorName)
        .Field("_cause", &TTrigger::_cause, {{"name", "Cause"}, {"mode", "combo"}, {"items", "Touch,Input"}})
        .Field("_effect", &TTrigger::_effect,
               {{"name", "Effect"}, {"mode", "combo"}, {"items", "Nothing,Show+Message,Checkpoint,Teleport"}})
        .Field("_checkpointSpawnName", &TTrigger::_checkpointSpawnName,
               {{"name", "Checkpoint+Spawn+Chamber"}, {"mode", "string"}})
        .Field("_checkpointType", &TTrigger::_checkpointType,
               {{"name", "Checkpoint+Type"}, {"mode", "combo"}, {"items", "When+One+Dead,When+All+Dead"}})
        .Field("_triggerCountMax", &TTrigger::_triggerCountMax, {{"name", "Maximum+Triggers"}, {"mode", "int"}})
        .Field("_triggerCount", &TTrigger::_triggerCount)
        .Field("_onlyPlayerIndex", &TTrigger::_onlyPlayerIndex, {{"name", "Only+Player+Index"}, {"mode", "int"}})
        .Field("_requireAllPlayers", &TTrigger::_requireAllPlayers,
               {{"name", "Require+All+Players"}, {"mode", "combo"}, {"items", FALSE_TRUE_ITEMS}})
        .Field("_remote", &TTrigger::_remote,
               {{"name", "Process+On"}, {"mode", "combo"}, {"items", "Client,Server,Both"}})
        .Field("_conditionalFlagName", &TTrigger::_conditionalFlagName,
               {{"name", "Conditional+Flag"}, {"mode", "string"}})
        .Field("_setFlagName", &TTrigger::_setFlagName, {{"name", "Flag+Name"}, {"mode", "string"}})
        .Field("_setFlagValue", &TTrigger::_setFlagValue, {{"name", "Flag+Value"}, {"mode", "string"}})
        .Field("_teleportPlayerStart", &TTrigger::_teleportPlayerStart,
               {{"name", "Teleport+Player+Start"}, {"mode", "string"}})
        .Field("_messageText", &TTrigger::_messageText, {{"name", "Message+Text"}, {"mode", "string"}})
        .Field("_messageIcon", &TTrigger::_messageIcon, {{"name", "Message+Icon+Index"}, {"mode", "int"}})
        .Field("_direction", &TTrigger::_direction,
               {{"name", "Trigger+Direction"},
                {"mode", "combo"},
                {"items", "North,North East,North West,South,South Eash,South West,East,West,Any"}})
        .Field("_triggerSound", &TTrigger::_triggerSound,
               {{"name", "Trigger+Sound"},
                {"mode", "sound"},
                {"url", "_triggerSoundURL"},
                {"filter", "Audio+Files:wav,ogg;All+Files:*"}})
        .Field("_triggerSoundURL", &TTrigger::_triggerSoundURL)
        .Field("_interactText", &TTrigger::_interactText, {{"name", "Interact+Text"}, {"mode", "string"}})
        .Field("_teleportWaitingForFade", &TTrigger::_teleportWaitingForFade);
    // Event 10 is the host's: a client's copy is dropped, never relayed.
    AllowWorldEvent("TTrigger", TTrigger::WORLD_EVENT_ID_TRIGGER, TWorldEventSender::HostOnly);
}

void RegisterMapExits()
{
    // The snapshot adds nothing to its interactive base, but it is a type of its own because the
    // trigger's constructor selects it with TypeIdOf.
    RegisterType<TMapExitTriggerSnapshot, TInteractiveEntitySnapshot>("TMapExitTriggerSnapshot");
    RegisterType<TMapExitTrigger, TInteractiveEntity>("TMapExitTrigger")
        .Field("EditorEnabled", &TMapExitTrigger::EditorEnabled)
        .Field("EditorName", &TMapExitTrigger::EditorName);
    RegisterType<TMapChangeTriggerSnapshot, TInteractiveEntitySnapshot>("TMapChangeTriggerSnapshot");
    // The file filter also offers all files, so the choice made in the editor is no guarantee;
    // Interact checks _mapFile again before the host travels. OriginalInteractDescription has no
    // editor options, as Load fills it from InteractDescription.
    RegisterType<TMapChangeTrigger, TInteractiveEntity>("TMapChangeTrigger")
        .Field("EditorEnabled", &TMapChangeTrigger::EditorEnabled)
        .Field("EditorName", &TMapChangeTrigger::EditorName)
        .Field("_mapFile", &TMapChangeTrigger::_mapFile,
               {{"name", "Map+File"}, {"mode", "file"}, {"filter", "Map+Files:map;All+Files:*"}})
        .Field("_mapName", &TMapChangeTrigger::_mapName, {{"name", "Loading+Text"}, {"mode", "String"}})
        .Field("OriginalInteractDescription", &TMapChangeTrigger::OriginalInteractDescription);
}

void RegisterSwitch()
{
    // One bit holds 0 or 1 only, so a flag that gains a third state needs a larger width.
    const TFieldMeta bit = {{"Bits", "1"}};
    RegisterType<TSwitchSnapshot, TInteractiveEntitySnapshot>("TSwitchSnapshot")
        .Field("_active", &TSwitchSnapshot::_active, bit)
        .Field("_used", &TSwitchSnapshot::_used, bit);
    // Only _active and _used are also listed on the snapshot. _oldActive, _activeTimer and
    // _activeInstigator are registered for the entity alone, so a new field meant for the snapshot
    // needs an entry there as well.
    RegisterType<TSwitch, TInteractiveEntity>("TSwitch")
        .Field("EditorEnabled", &TSwitch::EditorEnabled)
        .Field("EditorName", &TSwitch::EditorName)
        .Field("_oldActive", &TSwitch::_oldActive)
        .Field("_active", &TSwitch::_active)
        .Field("_activeTimer", &TSwitch::_activeTimer)
        .Field("_activeInstigator", &TSwitch::_activeInstigator)
        .Field("OriginalDescription", &TSwitch::OriginalDescription)
        .Field("_cause", &TSwitch::_cause, {{"name", "Cause"}, {"mode", "combo"}, {"items", "Interact,Pressure"}})
        .Field("_requireAllPlayers", &TSwitch::_requireAllPlayers,
               {{"name", "Require+All+Players"}, {"mode", "combo"}, {"items", FALSE_TRUE_ITEMS}})
        .Field("_instant", &TSwitch::_instant,
               {{"name", "Instant+Use"}, {"mode", "combo"}, {"items", FALSE_TRUE_ITEMS}})
        .Field("_oneUseOnly", &TSwitch::_oneUseOnly,
               {{"name", "One+Use+Only"}, {"mode", "combo"}, {"items", FALSE_TRUE_ITEMS}})
        .Field("_used", &TSwitch::_used)
        .Field("_oldState", &TSwitch::_oldState);
}

void RegisterDoor()
{
    const TFieldMeta bit = {{"Bits", "1"}};
    // Of the door's state just these two flags are registered for the snapshot; _state,
    // _explosivesSet and _explosivesTimer appear on the entity only.
    RegisterType<TDoorSnapshot, TInteractiveEntitySnapshot>("TDoorSnapshot")
        .Field("_locked", &TDoorSnapshot::_locked, bit)
        .Field("_alwaysOpen", &TDoorSnapshot::_alwaysOpen, bit);
    // List order matters for the colour too: counting from 0, Red is 0 and None is 4. A colour
    // inserted before None would shift None to 5 and change what an existing 4 means, so add new
    // ones at the end.
    RegisterType<TDoor, TInteractiveEntity>("TDoor")
        .Field("EditorEnabled", &TDoor::EditorEnabled)
        .Field("EditorName", &TDoor::EditorName)
        .Field("_openDistance", &TDoor::_openDistance, {{"name", "Open+Distance"}, {"mode", "float"}})
        .Field("_locked", &TDoor::_locked, {{"name", "Locked"}, {"mode", "combo"}, {"items", FALSE_TRUE_ITEMS}})
        .Field("_alwaysOpen", &TDoor::_alwaysOpen,
               {{"name", "Always+Open"}, {"mode", "combo"}, {"items", FALSE_TRUE_ITEMS}})
        .Field("_toggleable", &TDoor::_toggleable,
               {{"name", "Toggleable"}, {"mode", "combo"}, {"items", FALSE_TRUE_ITEMS}})
        .Field("_explodeToOpen", &TDoor::_explodeToOpen,
               {{"name", "Explode+To+Open"}, {"mode", "combo"}, {"items", FALSE_TRUE_ITEMS}})
        .Field("_openSoundPath", &TDoor::_openSoundPath, {{"name", "Open+Sound"}, {"mode", "string"}})
        .Field("_keyCodeColour", &TDoor::_keyCodeColour,
               {{"name", "Keycard+Colour"}, {"mode", "combo"}, {"items", "Red,Blue,Green,Yellow,None"}})
        .Field("_state", &TDoor::_state)
        .Field("_explosivesSet", &TDoor::_explosivesSet)
        .Field("_explosivesTimer", &TDoor::_explosivesTimer);
}

void RegisterSpawnChamber()
{
    // What a chamber registers beyond its interactive base is the two editor fields on the entity;
    // its snapshot lists none.
    RegisterType<TSpawnChamberSnapshot, TInteractiveEntitySnapshot>("TSpawnChamberSnapshot");
    RegisterType<TSpawnChamber, TInteractiveEntity>("TSpawnChamber")
        .Field("EditorEnabled", &TSpawnChamber::EditorEnabled)
        .Field("EditorName", &TSpawnChamber::EditorName);
}

}  // namespace

// A new map object class needs its registration here or in a function called from here.
// Registering doesn't connect script services: WireLockServices is not part of this list and has
// to be called separately before scripts can use LockUnlocked. RegisterLootINIFileClass is
// likewise a separate call.
void RegisterGameObjectClasses()
{
    RegisterSpawnChamber();
    RegisterSwitch();
    RegisterDoor();
    RegisterTrigger();
    RegisterMapExits();
    RegisterTurretClasses();
    RegisterPlaceableClasses();
    RegisterProjectileSpawnerClasses();
    RegisterDamageZoneClasses();
    RegisterDestroyableClasses();
    RegisterAmmoCrateClasses();
    RegisterLockClasses();
    RegisterVendingMachineClasses();
    RegisterChestClasses();
    RegisterSurvivorClasses();
}
