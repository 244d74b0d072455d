// The game's controls as scripts see them: actions of the key bindings, simulated presses,
// the switch for the player's own input, and the clock.
#include "engine/core/game_engine.h"
#include "engine/input/key_input.h"
#include "platform/clock.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_library_io.h"
#include "script/script_thread.h"

namespace {

// Lets scripts read and simulate bound actions, read the clock, and switch the player's input off
// and on. The natives check their argument count first, then hand the script's action name to the
// key input functions or write one engine field. DisableInput and EnableInput share that field
// through SetInputDisabled, which does nothing while there is no GameEngine. The registration at
// the end ties the natives to their script names.
void SetInputDisabled(int disabled)
{
    // The field is a plain switch, not a counter: one EnableInput undoes two DisableInput calls.
    if (GameEngine) GameEngine->_inputDisabled = disabled;
}

void sf_DisableInput(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    SetInputDisabled(1);
}

void sf_EnableInput(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    SetInputDisabled(0);
}

void sf_Millisecs(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    // The clock value is narrowed to the 32-bit script int.
    thread.SetReturnValueInteger(static_cast<int32_t>(MilliSecs()));
}

void sf_KeyDown(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(static_cast<int32_t>(BindedKeyDown(thread.GetParameterString(0))));
}

void sf_KeyHit(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(BindedKeyHit(thread.GetParameterString(0)));
}

void sf_PressKey(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    PressKey(thread.GetParameterString(0));
}

void sf_ReleaseKey(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    ReleaseKey(thread.GetParameterString(0));
}

void sf_HitKey(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    HitKey(thread.GetParameterString(0));
}

}  // namespace

void RegisterInputNatives()
{
    RegisterNatives({
        {"DisableInput", sf_DisableInput},
        {"EnableInput", sf_EnableInput},
        {"Millisecs", sf_Millisecs},
        {"KeyDown", sf_KeyDown},
        {"KeyHit", sf_KeyHit},
        {"PressKey", sf_PressKey},
        {"ReleaseKey", sf_ReleaseKey},
        {"HitKey", sf_HitKey},
    });
}
