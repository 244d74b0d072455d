#pragma once
// A game mode: the compiled script that gives a map its rules, with its process and main
// thread. It receives the game's script events and carries its synchronised variables from
// the host to the clients.
#include "script/runtime_value.h"

#include <string>
#include <vector>

class TCompiledScript;
class TScriptProcess;
class TScriptThread;
class TStream;

class TGameMode : public TObject {
public:
    Ref<TCompiledScript> _script;
    Ref<TScriptProcess> _scriptProcess;
    Ref<TScriptThread> _scriptThread;
    std::string URL;
    std::string Description;

    // Compiles the script at url (inside the game's folders only), raises "OnInit" and reads
    // the description. A script that is missing or does not compile leaves the mode without
    // one, with an error line: its events do nothing and it synchronises nothing.
    virtual void Load(const std::string& url);
    // Description = the script's global "Description".
    virtual void LoadScriptStats();
    // The script's process leaves the machine, so a replaced mode runs no more.
    void Dispose() override;
    virtual void SaveState(TStream& stream) const;
    virtual void LoadState(TStream& stream);
    virtual void InvokeScriptEvent(const std::string& name, const std::vector<TRuntimeValue>& arguments);
};
