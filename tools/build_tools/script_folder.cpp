/*
 * Compiles the scripts of a folder tree to files beside them and deletes those results again. Both
 * folder functions check the folder first and then use the same recursive walk, each with its own
 * test on the file name. A script that fails to compile is counted and the walk goes on, while a
 * result that cannot be written throws and ends it.
 */
#include "tools/build_tools/script_folder.h"

#include "engine/pak_file.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "script/compiler.h"
#include "tools/build_tools/build_output.h"
#include "tools/build_tools/checked_files.h"

#include <exception>
#include <functional>

namespace {

// The common header is compiled in front of every script; on its own it is no script.
bool IsCommonHeader(const std::string& path)
{
    // Both paths are put through FixURL, so they are compared in one spelling.
    return TPakFile::FixURL(path) == TPakFile::FixURL(TCompiler::CommonHeaderUrl);
}

bool IsWalkedFolder(const std::string& path, const std::string& name)
{
    return name != ".svn" && FileType(path) == FILETYPE_DIR;
}

// A script of blanks only compiles to nothing, which is no error.
bool IsBlankScript(const std::string& path)
{
    std::string text;
    // A file that cannot be read does not count as blank; it goes on to the compiler.
    return LoadText(path, text) && Trim(text).empty();
}

void WalkFiles(const std::string& folder, const std::function<void(const std::string& path, const std::string& name)>& visit)
{
    for (const std::string& name : ReadDir(folder)) {
        // The name is appended directly, so folder has to end with a separator; the recursive call
        // adds one.
        const std::string path = folder + name;
        if (FileType(path) == FILETYPE_FILE)
            visit(path, name);
        else if (IsWalkedFolder(path, name))
            WalkFiles(path + "/", visit);
    }
}

}  // namespace

bool COmpileScript(const std::string& source, const std::string& target)
{
    // An older result must not stand in for the source, nor survive a failed compile.
    RemoveFile(target);
    if (IsBlankScript(source)) return true;
    std::shared_ptr<TCompiledScript> script;
    try {
        script = TCompiler::Compile(source);
    } catch (const std::exception& error) {
        PrintLine("Compiling \"" + source + "\" failed: " + error.what());
        return false;
    }
    // The compiler can also fail without throwing: a null script means the reason is in
    // GetError().
    if (!script) {
        PrintLine(TCompiler::GetError());
        return false;
    }
    if (!script->Save(target)) throw TBuildFailure("Unable to write the compiled script \"" + target + "\".");
    return true;
}

int CompileScriptsInFolder(const std::string& folder)
{
    RequireFolder(folder);
    int failed = 0;
    WalkFiles(folder, [&](const std::string& path, const std::string& name) {
        if (ExtractExt(name) != "mc" || IsCommonHeader(path)) return;
        PrintLine("Compiling script: " + path);
        if (!COmpileScript(path, path + ".c")) ++failed;
    });
    return failed;
}

void DeleteScriptsInFolder(const std::string& folder)
{
    RequireFolder(folder);
    WalkFiles(folder, [](const std::string& path, const std::string& name) {
        if (EndsWith(name, ".mc.c")) RemoveFile(path);
    });
}
