// Standard output, the desktop's dialogs and the local clock for scripts. Dialogs are modal:
// the whole program waits on them, so a server process (which nobody sits at) logs the
// question and answers with the dialog's default instead; without a display the platform's
// dialogs do the same on standard error.
#include "engine/core/session_flags.h"
#include "engine/local_time.h"
#include "engine/log.h"
#include "platform/dialogs.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_library.h"
#include "world/world_services.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

bool InServerProcess() { return ServerFlag != 0 || WorldServices().ServerFlag != 0; }

// In a server process: logs the question with the answer given in its place and returns true.
bool AnsweredForServer(const char* dialog, const std::string& question, const std::string& answer)
{
    if (!InServerProcess()) return false;
    std::string line = std::string(dialog) + " asked by a script in a server process, answered \"" + answer + "\"";
    if (!question.empty()) line += ": " + question;
    Log(line, 2);
    return true;
}

void sf_Print(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    const std::string line = "Script: " + thread.GetParameterString(0) + "\r\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// A line read from standard input, without its line ending; "" at the end of the input. A server
// process does not wait on its input, as a dialog would not.
void sf_Input(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    std::string line;
    if (!AnsweredForServer("Input", "", "") && std::getline(std::cin, line) && !line.empty() && line.back() == '\r')
        line.pop_back();
    thread.SetReturnValueString(line);
}

void sf_Confirm(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const std::string question = thread.GetParameterString(0);
    const bool serious = thread.GetParameterInteger(1) != 0;
    if (AnsweredForServer("Confirm", question, "0")) return thread.SetReturnValueString("0");
    thread.SetReturnValueString(Confirm(question, serious) ? "1" : "0");
}

void sf_Notify(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const std::string message = thread.GetParameterString(0);
    const bool serious = thread.GetParameterInteger(1) != 0;
    if (!AnsweredForServer("Notify", message, "0")) Notify(message, serious);
    thread.SetReturnValueString("0");
}

void sf_Proceed(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const std::string question = thread.GetParameterString(0);
    const bool serious = thread.GetParameterInteger(1) != 0;
    if (AnsweredForServer("Proceed", question, "-1")) return thread.SetReturnValueString("-1");
    thread.SetReturnValueString(std::to_string(Proceed(question, serious)));
}

void sf_RequestDir(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    const std::string title = thread.GetParameterString(0);
    const std::string initial = thread.GetParameterString(1);
    if (AnsweredForServer("RequestDir", title, "")) return thread.SetReturnValueString("");
    thread.SetReturnValueString(RequestDir(title, initial));
}

void sf_RequestFile(TScriptThread& thread)
{
    thread.CheckParameterCount(4);
    const std::string title = thread.GetParameterString(0);
    const std::string filter = thread.GetParameterString(1);
    const bool save = thread.GetParameterInteger(2) != 0;
    const std::string initial = thread.GetParameterString(3);
    if (AnsweredForServer("RequestFile", title, "")) return thread.SetReturnValueString("");
    thread.SetReturnValueString(RequestFile(title, filter, save, initial));
}

// Only http(s) addresses reach the desktop's handler; anything else gives "0".
void sf_OpenURL(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueString(OpenURL(thread.GetParameterString(0)) ? "1" : "0");
}

void sf_CurrentDate(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueString(FormatLocalTime("%d %b %Y"));
}

void sf_CurrentTime(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueString(FormatLocalTime("%H:%M:%S"));
}

}  // namespace

void RegisterConsoleNatives()
{
    RegisterNatives({
        {"Print", sf_Print},
        {"Input", sf_Input},
        {"Confirm", sf_Confirm},
        {"Notify", sf_Notify},
        {"Proceed", sf_Proceed},
        {"RequestDir", sf_RequestDir},
        {"RequestFile", sf_RequestFile},
        {"OpenURL", sf_OpenURL},
        {"CurrentDate", sf_CurrentDate},
        {"CurrentTime", sf_CurrentTime},
    });
}
