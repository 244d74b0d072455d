#pragma once
// Where script file natives may reach. Scripts come with downloaded maps and mods, so every
// path they give stays inside the game folder or the profile folder: a relative path starts
// at the scripts' working folder, a path beginning with "%PROFILE_DIR_PATH%" at the profile
// folder. Absolute paths, ".." parts and every scheme ("http::" among them) are refused with
// a script error. The scripts' working folder is their own: changing it never moves the
// program's working directory, which the rest of the game relies on.
#include <string>

class TScriptThread;

struct TScriptFileFolders {
    std::string GameFolder;     // "": the program folder
    std::string ProfileFolder;  // "": the user's application data folder + "/Drovask"
    std::string WorkingFolder;  // "": the game folder; ChangeDir moves it
};

TScriptFileFolders& ScriptFileFolders();

// The scripts' working folder, absolute.
std::string ScriptWorkingFolder();
// The absolute disk path a script's path names; a path that could leave the allowed folders
// raises the script error instead.
std::string ResolveScriptPath(const TScriptThread& thread, const std::string& path);
// As ResolveScriptPath, but a "pak::" resource url is kept as it is, for the natives that
// open streams.
std::string ResolveScriptStreamUrl(const TScriptThread& thread, const std::string& url);
// Resource paths of images, sounds and music: "pak::" or relative to the program folder,
// checked by the rule every resource path from outside obeys.
std::string CheckScriptResourcePath(const TScriptThread& thread, const std::string& path);
