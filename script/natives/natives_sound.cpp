// Sounds, channels and the background music. A hosting process plays nothing: its play and
// cue calls give null channels.
#include "engine/sound/background_music.h"
#include "engine/sound/sound.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_library_io.h"
#include "script/natives/native_script_paths.h"

namespace {

// The path goes through CheckScriptResourcePath before loading, and what LoadSound returns becomes
// the script's object.
void sf_LoadSound(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const std::string path = CheckScriptResourcePath(thread, thread.GetParameterString(0));
    thread.SetReturnValueObject(LoadSound(path, thread.GetParameterInteger(1)));
}

// The channel returned here is what ResumeChannel and PauseChannel take as their argument.
void sf_PlaySound(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueObject(PlaySound(ObjectArgument<TSound>(thread, 0)));
}

// Same shape as PlaySound, but goes through CueSound; its result is handed back to the script the
// same way.
void sf_CueSound(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueObject(CueSound(ObjectArgument<TSound>(thread, 0)));
}

void sf_SetBGM(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const std::string path = thread.GetParameterString(0);
    // An empty path is reported as a missing first argument (index 0) before the path check runs,
    // so it never gets as far as PlayBGM.
    if (path.empty()) thread.ThrowNullParameterError(0);
    PlayBGM(CheckScriptResourcePath(thread, path));
}

void sf_FadeBGM(TScriptThread& thread)
{
    thread.CheckParameterCount(3);
    // All three arguments are read as floating point. The last is then cut to a whole number
    // toward zero, so 250.9 becomes 250.
    FadeBGM(static_cast<float>(thread.GetParameterFloat(0)), static_cast<float>(thread.GetParameterFloat(1)),
            static_cast<int>(thread.GetParameterFloat(2)));
}

// The counterpart of PauseChannel: both set the paused state outright rather than toggling it, so
// repeating a call asks for the same state again.
void sf_ResumeChannel(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    ObjectArgument<TAudioChannel>(thread, 0)->SetPaused(false);
}

void sf_PauseChannel(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    ObjectArgument<TAudioChannel>(thread, 0)->SetPaused(true);
}

}  // namespace

void RegisterSoundNatives()
{
    RegisterNatives({
        {"LoadSound", sf_LoadSound},
        {"PlaySound", sf_PlaySound},
        {"CueSound", sf_CueSound},
        {"SetBGM", sf_SetBGM},
        {"FadeBGM", sf_FadeBGM},
        {"ResumeChannel", sf_ResumeChannel},
        {"PauseChannel", sf_PauseChannel},
    });
}
