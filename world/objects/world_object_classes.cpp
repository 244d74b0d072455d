/*
 * Describes the map objects and effects to the reflection registry: each type under its name with
 * its base class, then its fields as pairs of a text name and a member pointer. Some fields also
 * carry metadata for the map editor, such as a label, an input mode and a list of choices; the
 * others are registered by name alone. RegisterWorldObjectClasses runs the four groups below. The
 * compiler checks the member pointers but not the texts, so a renamed member needs its text looked
 * at by hand.
 */
#include "world/objects/world_object_classes.h"

#include "engine/graphics/animation.h"
#include "engine/sound/sound.h"
#include "platform/reflection.h"
#include "world/objects/decal.h"
#include "world/objects/light.h"
#include "world/objects/marker.h"
#include "world/objects/move_zone.h"
#include "world/objects/no_weather_zone.h"
#include "world/objects/note.h"
#include "world/objects/parallax_overlay.h"
#include "world/objects/player_start.h"
#include "world/objects/score_notice.h"
#include "world/objects/sound_source.h"
#include "world/objects/weather.h"
#include "world/objects/weather_rain_drop.h"
#include "world/weapons/weapon.h"

namespace {
// The choices of the combo fields, separated by commas. Counted from 0, False and True stand at 0
// and 1, the two values the flags using this list are meant to hold, so the order matters.
const std::string FALSE_TRUE = "False,True";
// Shared by player starts and markers, so a change reaches both. Counted from 0, entry 3 is South,
// and 3 is also the _direction a new TPlayerStart begins with.
const std::string DIRECTIONS = "North,North East,North West,South,South Eash,South West,East,West";

void RegisterStartsAndMarkers()
{
    // The OnSet entry of _playerID refers to the hook by text, so it must match the name given to
    // Method exactly. The hook lets the frame follow an edited index.
    RegisterType<TPlayerStart, TEntity>("TPlayerStart")
        .Method("OnSet_PlayerID", &TPlayerStart::OnSet_PlayerID)
        .Field("EditorEnabled", &TPlayerStart::EditorEnabled)
        .Field("EditorName", &TPlayerStart::EditorName)
        .Field("_playerID", &TPlayerStart::_playerID,
               {{"name", "Player+Index"}, {"mode", "int"}, {"OnSet", "OnSet_PlayerID"}})
        .Field("_direction", &TPlayerStart::_direction, {{"name", "Direction"}, {"mode", "combo"}, {"items", DIRECTIONS}})
        .Field("_mapStart", &TPlayerStart::_mapStart, {{"name", "Map+Start"}, {"mode", "combo"}, {"items", FALSE_TRUE}});
    // Uses the same direction list as the player start, but has neither a player index nor a hook.
    RegisterType<TMarker, TEntity>("TMarker")
        .Field("EditorEnabled", &TMarker::EditorEnabled)
        .Field("EditorName", &TMarker::EditorName)
        .Field("_direction", &TMarker::_direction, {{"name", "Direction"}, {"mode", "combo"}, {"items", DIRECTIONS}});
    RegisterType<TNote, TEntity>("TNote")
        .Field("EditorEnabled", &TNote::EditorEnabled)
        .Field("EditorName", &TNote::EditorName)
        .Field("_text", &TNote::_text, {{"name", "Note Text"}, {"mode", "String"}});
}

void RegisterImageObjects()
{
    // All four of its own settings carry metadata; the two scales are edited as separate float
    // values, so an overlay can be stretched in one direction only.
    RegisterType<TParallaxOverlay, TEntity>("TParallaxOverlay")
        .Field("EditorEnabled", &TParallaxOverlay::EditorEnabled)
        .Field("EditorName", &TParallaxOverlay::EditorName)
        .Field("_defaultAnimation", &TParallaxOverlay::_defaultAnimation, {{"name", "Animation"}, {"mode", "animation"}})
        .Field("_destroyOnAnimationEnd", &TParallaxOverlay::_destroyOnAnimationEnd,
               {{"name", "Dispose+On+Anim+End"}, {"mode", "combo"}, {"items", FALSE_TRUE}})
        .Field("_overlayScaleX", &TParallaxOverlay::_overlayScaleX, {{"name", "Overlay+Scale+X"}, {"mode", "float"}})
        .Field("_overlayScaleY", &TParallaxOverlay::_overlayScaleY, {{"name", "Overlay+Scale+Y"}, {"mode", "float"}});
    // Only the animation, the dispose choice and the two fade distances carry metadata. The rest,
    // such as the timer, the vector and the velocities, is registered by name alone; give a field
    // metadata only if it is meant to be set by hand.
    RegisterType<TDecal, TEntity>("TDecal")
        .Field("EditorEnabled", &TDecal::EditorEnabled)
        .Field("EditorName", &TDecal::EditorName)
        .Field("_timer", &TDecal::_timer)
        .Field("_delay", &TDecal::_delay)
        .Field("_soundPlayed", &TDecal::_soundPlayed)
        .Field("_playSound", &TDecal::_playSound)
        .Field("_defaultAnimation", &TDecal::_defaultAnimation, {{"name", "Animation"}, {"mode", "animation"}})
        .Field("_destroyOnAnimationEnd", &TDecal::_destroyOnAnimationEnd,
               {{"name", "Dispose+On+Anim+End"}, {"mode", "combo"}, {"items", FALSE_TRUE}})
        .Field("_smokePuffWeapon", &TDecal::_smokePuffWeapon)
        .Field("_smokePuff", &TDecal::_smokePuff)
        .Field("CenterImage", &TDecal::CenterImage)
        .Field("_fadeDistanceMin", &TDecal::_fadeDistanceMin, {{"name", "Fade+Distance+Min"}, {"mode", "float"}})
        .Field("_fadeDistanceMax", &TDecal::_fadeDistanceMax, {{"name", "Fade+Distance+Max"}, {"mode", "float"}})
        .Field("_bounceSound", &TDecal::_bounceSound)
        .Field("_vectorX", &TDecal::_vectorX)
        .Field("_vectorY", &TDecal::_vectorY)
        .Field("_velocity", &TDecal::_velocity)
        .Field("_angleVelocity", &TDecal::_angleVelocity)
        .Field("_velocityFallout", &TDecal::_velocityFallout)
        .Field("_angleVelocityFallout", &TDecal::_angleVelocityFallout)
        .Field("_playedAnimation", &TDecal::_playedAnimation);
    // No field has metadata and the class declares no EditorEnabled: notices come from
    // CreateScoreNotice during play. _counted is registered along with _score and _removeCoins,
    // the three values that decide whether an amount is still to be spent.
    RegisterType<TScoreNotice, TEntity>("TScoreNotice")
        .Field("_state", &TScoreNotice::_state)
        .Field("_xVelocity", &TScoreNotice::_xVelocity)
        .Field("_yVelocity", &TScoreNotice::_yVelocity)
        .Field("_velocityFalloff", &TScoreNotice::_velocityFalloff)
        .Field("_goingToScoreVelocity", &TScoreNotice::_goingToScoreVelocity)
        .Field("_score", &TScoreNotice::_score)
        .Field("_weapon", &TScoreNotice::_weapon)
        .Field("_prefix", &TScoreNotice::_prefix)
        .Field("_fadeout", &TScoreNotice::_fadeout)
        .Field("_coin", &TScoreNotice::_coin)
        .Field("_removeCoins", &TScoreNotice::_removeCoins)
        .Field("_counted", &TScoreNotice::_counted);
}

void RegisterSoundSources()
{
    // The two distances and the path are the fields that Save and Load handle by name, and the
    // only ones with metadata. _sound and _channel follow from them: Load makes the first and
    // Update the second. The file filter holds two groups parted by a semicolon, each a label, a
    // colon and its extensions.
    RegisterType<TSoundSource, TEntity>("TSoundSource")
        .Field("EditorEnabled", &TSoundSource::EditorEnabled)
        .Field("EditorName", &TSoundSource::EditorName)
        .Field("_minimumDistance", &TSoundSource::_minimumDistance, {{"name", "Minimum Distance"}, {"mode", "int"}})
        .Field("_maximumDistance", &TSoundSource::_maximumDistance, {{"name", "Maximum Distance"}, {"mode", "int"}})
        .Field("_soundPath", &TSoundSource::_soundPath,
               {{"name", "Sound File"}, {"mode", "file"}, {"filter", "Audio+Files:wav,ogg,it,mod,s3m;All+Files:*"}})
        .Field("_sound", &TSoundSource::_sound)
        .Field("_channel", &TSoundSource::_channel);
    // Must come after TSoundSource, which it names as its base. It declares no fields of its own,
    // only a constructor and an Update, so there is nothing to add here.
    RegisterType<TBGMSoundSource, TSoundSource>("TBGMSoundSource");
}

void RegisterZonesAndAtmosphere()
{
    // Both velocities are floats, so a zone can be given fractions and, with a negative value, the
    // opposite direction.
    RegisterType<TMoveZone, TEntity>("TMoveZone")
        .Field("EditorEnabled", &TMoveZone::EditorEnabled)
        .Field("EditorName", &TMoveZone::EditorName)
        .Field("_xVelocity", &TMoveZone::_xVelocity, {{"name", "X Velocity"}, {"mode", "float"}})
        .Field("_yVelocity", &TMoveZone::_yVelocity, {{"name", "Y Velocity"}, {"mode", "float"}});
    // Has no settings beyond the editor fields: TWeather::Sheltered looks only at its type,
    // position and collision box.
    RegisterType<TNoWeatherZone, TEntity>("TNoWeatherZone")
        .Field("EditorEnabled", &TNoWeatherZone::EditorEnabled)
        .Field("EditorName", &TNoWeatherZone::EditorName);
    // Radii, falloff and the flicker choice and interval carry metadata, while _flickerOn and
    // _flickerTimer are registered by name alone, as is _brightness.
    RegisterType<TLight, TEntity>("TLight")
        .Field("EditorEnabled", &TLight::EditorEnabled)
        .Field("EditorName", &TLight::EditorName)
        .Field("_outerRadius", &TLight::_outerRadius, {{"name", "Outer Radius"}, {"mode", "int"}})
        .Field("_innerRadius", &TLight::_innerRadius, {{"name", "Inner Radius"}, {"mode", "int"}})
        .Field("_brightness", &TLight::_brightness)
        .Field("_falloff", &TLight::_falloff, {{"name", "Falloff"}, {"mode", "float"}})
        .Field("_flickering", &TLight::_flickering, {{"name", "Flickering?"}, {"mode", "combo"}, {"items", FALSE_TRUE}})
        .Field("_flickerInterval", &TLight::_flickerInterval, {{"name", "Flicker Interval?"}, {"mode", "int"}})
        .Field("_flickerOn", &TLight::_flickerOn)
        .Field("_flickerTimer", &TLight::_flickerTimer);
    // The single choice, Rain, stands at position 0 and WEATHER_TYPE_RAIN is 0. Another kind of
    // weather needs an entry here, a constant, and its own branch in Update and Render, which both
    // leave early for anything but rain. The two sounds are static, belong to the class and not to
    // an object, and so are not listed.
    RegisterType<TWeather, TEntity>("TWeather")
        .Field("EditorEnabled", &TWeather::EditorEnabled)
        .Field("EditorName", &TWeather::EditorName)
        .Field("WeatherType", &TWeather::WeatherType, {{"name", "Weather+Type"}, {"mode", "combo"}, {"items", "Rain"}})
        .Field("_thunderTimer", &TWeather::_thunderTimer)
        .Field("_rainChannel", &TWeather::_rainChannel);
    // Raindrops name no EditorEnabled field of their own: no map may place one.
    RegisterType<TWeatherRainDrop, TEntity>("TWeatherRainDrop")
        .Field("_fallAnimation", &TWeatherRainDrop::_fallAnimation)
        .Field("_splashAnimation", &TWeatherRainDrop::_splashAnimation)
        .Field("EditorName", &TWeatherRainDrop::EditorName)
        .Field("StartX", &TWeatherRainDrop::StartX)
        .Field("StartY", &TWeatherRainDrop::StartY)
        .Field("EndX", &TWeatherRainDrop::EndX)
        .Field("EndY", &TWeatherRainDrop::EndY)
        .Field("FallDuration", &TWeatherRainDrop::FallDuration)
        .Field("Splashing", &TWeatherRainDrop::Splashing)
        .Field("StartTimer", &TWeatherRainDrop::StartTimer);
}
}  // namespace

// Needs TEntity registered beforehand, as nearly every type here names it as its base. The four
// groups do not depend on each other; the one order that counts, TSoundSource before
// TBGMSoundSource, lies inside a group. A new type goes into a group below its own base.
void RegisterWorldObjectClasses()
{
    RegisterStartsAndMarkers();
    RegisterImageObjects();
    RegisterSoundSources();
    RegisterZonesAndAtmosphere();
}
