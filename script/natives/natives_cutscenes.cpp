// Natives that open and close the in-game cutscene overlay.
#include "script/natives/native_arguments.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_session.h"
#include "script/natives/session_native_support.h"
#include "script/script_thread.h"

namespace {

// Forwards cutscene requests from scripts to optional hooks in the session services, once the
// argument count and the in-game check have passed.
void sf_StartCutscene(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    RequireInGame(thread, "StartCutscene");
    // The hook is tested before the call because it may be unset; the request then does nothing
    // and the script gets no error.
    if (NativeSessionServices().StartCutscene) NativeSessionServices().StartCutscene();
}

void sf_EndCutscene(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    RequireInGame(thread, "EndCutscene");
    if (NativeSessionServices().EndCutscene) NativeSessionServices().EndCutscene();
}

void sf_InCutscene(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    RequireInGame(thread, "InCutscene");
    // Without a hook the && stops early and the answer is 0, as if no cutscene ran.
    thread.SetReturnValueInteger(NativeSessionServices().InCutscene && NativeSessionServices().InCutscene() ? 1 : 0);
}

}  // namespace

void RegisterCutsceneNatives()
{
    RegisterNatives({
        {"StartCutscene", sf_StartCutscene},
        {"EndCutscene", sf_EndCutscene},
        {"InCutscene", sf_InCutscene},
    });
}
