#pragma once
// A temporary program folder for the build modes: the working directory while a test
// runs, with the executable named "drovask", the pak scheme installed and the outside
// commands of the modes put back afterwards.
#include "engine/app_args.h"
#include "engine/pak_stream_factory.h"
#include "support/temp_dir.h"
#include "tools/build_tools/build_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

class BuildToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramFile() = (_dir.Path() / "drovask").string();
        InstallPakStreamFactory();
    }
    void TearDown() override
    {
        BuildCommands() = _savedCommands;
        ProgramFile() = _savedProgramFile;
    }

    // Writes a file below the program folder, making its folders.
    static void Write(const std::string& path, const std::string& bytes)
    {
        const std::filesystem::path file(path);
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    // Runs a mode, keeping its exit status and the lines it printed.
    std::vector<std::string> RunCapturing(const std::function<int()>& mode)
    {
        testing::internal::CaptureStdout();
        Status = mode();
        std::istringstream text(testing::internal::GetCapturedStdout());
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    const std::filesystem::path& Folder() const { return _dir.Path(); }

    int Status = -1;

private:
    TTempDir _dir;
    TBuildCommands _savedCommands = BuildCommands();
    std::string _savedProgramFile = ProgramFile();
};
