/*
 * Chains the registration functions of the separate subsystems into one call, which the game's
 * main makes first in its RegisterClasses hook, before the menu events and the editor's classes.
 */
#include "app/program_classes.h"

#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/pak_classes.h"
#include "engine/sound/sound_classes.h"
#include "frontend/profile/profile_classes.h"
#include "game/game_classes.h"
#include "net/master_messages.h"
#include "net/network_entity_snapshot.h"
#include "platform/reflection.h"
#include "world/area_classes.h"
#include "world/objects/world_object_classes.h"
#include "world/shader_fx/shader_fx_classes.h"
#include "world/weapons/weapon_classes.h"
#include "world/world_classes.h"

void RegisterProgramClasses()
{
    RegisterPlatformClasses();
    RegisterIniClasses();
    RegisterPakClasses();
    RegisterGraphicsClasses();
    RegisterSoundClasses();
    RegisterWorldClasses();
    RegisterWeaponClasses();
    RegisterProfileClasses();
    RegisterAreaClasses();
    RegisterWorldObjectClasses();
    RegisterShaderEffectClasses();
    // The master server program makes this same call, so a class added there reaches both
    // programs.
    RegisterMasterClasses();
    RegisterNetworkClasses();
    RegisterGameClasses();
}
