/*
 * Describes the networked and interactive entity types to the reflection registry, then states who
 * may send two of their world events. Each type is registered with its base and a list of text
 * names tied to member pointers, some with attribute pairs. RegisterGameClasses must run after the
 * types it builds on are known, and it calls the player and object registrations itself.
 */
#include "game/game_classes.h"

#include "game/interactive_entity.h"
#include "game/objects/object_classes.h"
#include "game/player.h"
#include "net/send_authority.h"
#include "platform/reflection.h"

void RegisterGameClasses()
{
    // The text names are separate from the C++ members: renaming a member leaves its registered
    // name as it was until the string is changed too.
    RegisterType<TNetworkEntity, TEntity>("TNetworkEntity")
        .Field("EditorEnabled", &TNetworkEntity::EditorEnabled)
        .Field("EditorName", &TNetworkEntity::EditorName)
        .Field("_clientID", &TNetworkEntity::_clientID)
        .Field("_broadcastDispose", &TNetworkEntity::_broadcastDispose)
        .Field("_doNotInterpolateState", &TNetworkEntity::_doNotInterpolateState)
        .Field("_oldX", &TNetworkEntity::_oldX)
        .Field("_oldY", &TNetworkEntity::_oldY);

    // Interactable is given 1 bit, enough for two values, and _interactingPlayerID 6 bits, which
    // can tell apart at most 64. _elapsedInteractTime carries no attributes, so it is not marked
    // against interpolation like the other two.
    RegisterType<TInteractiveEntitySnapshot, TNetworkEntitySnapshot>("TInteractiveEntitySnapshot")
        .Field("Interactable", &TInteractiveEntitySnapshot::Interactable, {{"DoNotInterpolate", "1"}, {"Bits", "1"}})
        .Field("_interactingPlayerID", &TInteractiveEntitySnapshot::_interactingPlayerID,
               {{"DoNotInterpolate", "1"}, {"Bits", "6"}})
        .Field("_elapsedInteractTime", &TInteractiveEntitySnapshot::_elapsedInteractTime);
    // Comes after TNetworkEntity, which it names as its base. The fields with a name and a mode
    // carry a label and a value kind; the others are registered by name alone.
    RegisterType<TInteractiveEntity, TNetworkEntity>("TInteractiveEntity")
        .Field("EditorEnabled", &TInteractiveEntity::EditorEnabled)
        .Field("EditorName", &TInteractiveEntity::EditorName)
        .Field("InteractDescription", &TInteractiveEntity::InteractDescription,
               {{"name", "Interact+Description"}, {"mode", "string"}})
        .Field("InteractPrice", &TInteractiveEntity::InteractPrice, {{"name", "Interact+Price"}, {"mode", "int"}})
        .Field("InteractDelay", &TInteractiveEntity::InteractDelay, {{"name", "Interact+Delay+(ms)"}, {"mode", "int"}})
        .Field("InteractRadius", &TInteractiveEntity::InteractRadius, {{"name", "Interact+Radius"}, {"mode", "int"}})
        .Field("InteractAppendPrice", &TInteractiveEntity::InteractAppendPrice)
        .Field("InteractModifier", &TInteractiveEntity::InteractModifier,
               {{"name", "Interact+Modifier"}, {"mode", "string"}})
        .Field("InteractInterval", &TInteractiveEntity::InteractInterval,
               {{"name", "Interact+Interval"}, {"mode", "int"}})
        .Field("IntervalPrefix", &TInteractiveEntity::IntervalPrefix)
        .Field("InteractUnableText", &TInteractiveEntity::InteractUnableText)
        .Field("InteractInputRequired", &TInteractiveEntity::InteractInputRequired)
        .Field("Interactable", &TInteractiveEntity::Interactable)
        .Field("FireInteractions", &TInteractiveEntity::FireInteractions)
        .Field("_interactingPlayerID", &TInteractiveEntity::_interactingPlayerID)
        .Field("_elapsedInteractTime", &TInteractiveEntity::_elapsedInteractTime)
        .Field("_playSounds", &TInteractiveEntity::_playSounds);

    // These run once the entity types above are in the registry.
    RegisterPlayerClasses();
    RegisterGameObjectClasses();

    // Disposal and use are the host's to decide: a client's are dropped, never relayed.
    AllowWorldEvent("TNetworkEntity", TNetworkEntity::WORLD_EVENT_ID_DISPOSE, TWorldEventSender::HostOnly);
    // The class is named by the same string as in its registration above, so the two should change
    // together.
    AllowWorldEvent("TInteractiveEntity", TInteractiveEntity::WORLD_EVENT_ID_INTERACT, TWorldEventSender::HostOnly);
}
