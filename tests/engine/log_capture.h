#pragma once
// Opens the log on a file for the life of a test scope and hands back the lines written.
#include "engine/log.h"
#include "platform/stream.h"

#include <sstream>
#include <string>
#include <vector>

class TLogCapture {
public:
    explicit TLogCapture(std::string path = "capture.log") : path_(std::move(path)) { InitializeLog(path_); }
    ~TLogCapture() { DeinitializeLog(); }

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
    std::string path_;
};
