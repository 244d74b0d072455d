// The game's controls as scripts see them: actions of the key bindings, simulated presses,
// the switch for the player's own input, and the clock.
#include "engine/core/game_engine.h"
#include "engine/input/key_input.h"
#include "platform/clock.h"
#include "script/natives/native_library_io.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"

namespace {

void SetInputDisabled(int disabled)
{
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
    TVirtualMachine::RegisterFunction("DisableInput", sf_DisableInput);
    TVirtualMachine::RegisterFunction("EnableInput", sf_EnableInput);
    TVirtualMachine::RegisterFunction("Millisecs", sf_Millisecs);
    TVirtualMachine::RegisterFunction("KeyDown", sf_KeyDown);
    TVirtualMachine::RegisterFunction("KeyHit", sf_KeyHit);
    TVirtualMachine::RegisterFunction("PressKey", sf_PressKey);
    TVirtualMachine::RegisterFunction("ReleaseKey", sf_ReleaseKey);
    TVirtualMachine::RegisterFunction("HitKey", sf_HitKey);
}
