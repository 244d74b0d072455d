// mcrun [-header FILE] FILE.mc: compiles a script behind the common header (by default
// the project's own) and reports a compile error on standard error with a non-zero exit.
#include "platform/filesystem.h"
#include "script/compiler.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace {

std::string ProjectHeader()
{
    const std::filesystem::path runnerFolder = std::filesystem::path(ExecutablePath()).parent_path();
    return (runnerFolder / MCRUN_CONTENT_FROM_RUNNER / "Bin/Config/Scripts/header.mc").lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string header = ProjectHeader();
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-header" && i + 1 < argc) {
            header = argv[++i];
        } else if (file.empty()) {
            file = argument;
        } else {
            file.clear();
            break;
        }
    }
    if (file.empty()) {
        std::cerr << "usage: mcrun [-header FILE] FILE.mc\n";
        return 2;
    }

    TCompiler::CommonHeaderUrl = header;
    const std::string errorBefore = TCompiler::GetError();
    if (!TCompiler::Compile(file)) {
        const std::string error = TCompiler::GetError();
        // A blank script compiles to nothing without an error of its own.
        std::cerr << (error == errorBefore ? file + ": the script holds no code." : error) << "\n";
        return 1;
    }
    return 0;
}
