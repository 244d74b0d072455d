#pragma once
// The output lines of a program a test started, collected as they come, and waits on them.
#include "platform/process.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TProcessLines {
public:
    // Takes the lines written so far.
    void Collect()
    {
        if (!Process) return;
        pending_ += Process->ReadAvailableOutput();
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1)) {
            std::string line = pending_.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            Lines.push_back(line);
        }
    }
    bool HasLine(const std::string& words)
    {
        Collect();
        for (const auto& line : Lines)
            if (line.find(words) != std::string::npos) return true;
        return false;
    }
    // Runs step (or sleeps) until a line holds the words; false after timeoutMs or when the
    // program ended first.
    bool WaitForLine(const std::string& words, int timeoutMs, const std::function<void()>& step = {})
    {
        // Each line is searched once: a long wait beside a talkative program polls often.
        std::size_t searched = 0;
        const auto arrived = [&] {
            Collect();
            for (; searched < Lines.size(); ++searched)
                if (Lines[searched].find(words) != std::string::npos) return true;
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!arrived()) {
            if (std::chrono::steady_clock::now() > deadline || !Process || !Process->Running()) return arrived();
            if (step) step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The exit status once it ended by itself within timeoutMs; nothing otherwise.
    std::optional<int> WaitForExit(int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Process->Running()) {
            Collect();
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Collect();
        return Process->Wait();
    }
    // The last count lines written so far, one text, for a failure message.
    std::string LastLines(std::size_t count)
    {
        Collect();
        std::string tail;
        for (std::size_t i = Lines.size() > count ? Lines.size() - count : 0; i < Lines.size(); ++i) tail += Lines[i] + "\n";
        return tail;
    }
    // The last count lines that hold any of the words, one text: the part of a long output that
    // tells a failure's story.
    std::string LastLinesWith(const std::vector<std::string>& words, std::size_t count)
    {
        Collect();
        std::vector<const std::string*> found;
        for (auto line = Lines.rbegin(); line != Lines.rend() && found.size() < count; ++line)
            if (std::any_of(words.begin(), words.end(), [&](const std::string& word) { return line->find(word) != std::string::npos; }))
                found.push_back(&*line);
        std::string tail;
        for (auto line = found.rbegin(); line != found.rend(); ++line) tail += **line + "\n";
        return tail;
    }

    std::shared_ptr<TProcess> Process;
    std::vector<std::string> Lines;

private:
    std::string pending_;
};
