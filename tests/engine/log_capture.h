#pragma once
// Opens the log on a file for the life of a test scope and hands back the lines written. The
// file's name carries the process id: CTest runs the tests of one program side by side in one
// folder, and two captures sharing a file would read each other's lines or lose their own.
#include "engine/log.h"
#include "platform/stream.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

class TLogCapture {
public:
    explicit TLogCapture(const std::string& name = "capture.log") : path_(ProcessOwnPath(name)) { InitializeLog(path_); }
    ~TLogCapture()
    {
        DeinitializeLog();
        std::remove(path_.c_str());
    }

    std::vector<std::string> Lines()
    {
        DeinitializeLog();
        std::istringstream in(LoadText(path_));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    bool Contains(const std::string& line)
    {
        for (const auto& each : Lines())
            if (each == line) return true;
        return false;
    }

    // True when some line holds the words anywhere.
    bool HasLineWith(const std::string& words)
    {
        for (const auto& each : Lines())
            if (each.find(words) != std::string::npos) return true;
        return false;
    }

private:
    static std::string ProcessOwnPath(const std::string& name)
    {
        const std::filesystem::path path(name);
        return (path.parent_path() / (std::to_string(getpid()) + "-" + path.filename().string())).string();
    }

    std::string path_;
};
