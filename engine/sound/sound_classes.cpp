/*
 * Registers TSound for reflection and tells the INI resource layer how to load a sound from a
 * field's text and how to read its path back.
 */
#include "engine/sound/sound_classes.h"

#include "engine/ini_resource_fields.h"
#include "engine/log.h"
#include "engine/sound/sound.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/text.h"

void RegisterSoundClasses()
{
    if (TypeIdOf<TSound>()) return;
    RegisterType<TSound>("TSound");
    TIniResourceKind sounds;
    sounds.Load = [](const std::string& value, const TField& field) -> std::shared_ptr<TObject> {
        // Definitions come with mods: the sounds they name stay inside the game's folders.
        if (!IsConfinedPath(value)) {
            Log("Refused sound outside the game's folders \"" + value + "\"", 1);
            return nullptr;
        }
        // The flags come from the field's metadata, so one path in fields with different flags
        // gives separate cached sounds.
        return LoadSound(value, TextToInt(field.Meta("flags")));
    };
    sounds.URL = [](const TObject& sound) { return static_cast<const TSound&>(sound).URL; };
    RegisterIniResourceKind("TSound", sounds);
}
