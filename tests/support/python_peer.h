#pragma once
// A peer written in Python (Debian's python3 with python3-enet, so not the game's code),
// read line by line without blocking the sockets it talks to.
#include "platform/process.h"
#include "support/deadlines.h"
#include "support/net_machines.h"

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// The seconds a peer that forges or watches is given at most: it leaves on a condition (the
// host drops it or has what it sent, or the test tells it to), so only a failing test waits
// that long.
inline constexpr const char* PEER_GIVE_UP_SECONDS = "300";

class TPythonPeer {
public:
    // Runs script with the arguments.
    TPythonPeer(const std::string& script, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"/usr/bin/python3", script});
        process_ = TProcess::Create(arguments);
        if (!process_) throw std::runtime_error("cannot start the Python peer " + script);
    }
    ~TPythonPeer() { process_->Terminate(); }

    // Collects lines while step runs, until the peer prints "DONE" (a peer gives up a host that
    // does not answer after a minute, and leaves after the seconds it was given).
    bool RunUntilDone(const std::function<void()>& step)
    {
        return PumpUntil([&] { return Collect() && Lines.back() == "DONE"; }, step, PROGRAM_START_DEADLINE_MS);
    }
    // Collects lines while step runs, until the peer prints a line that starts with word.
    bool RunUntilLine(const std::string& word, const std::function<void()>& step)
    {
        return RunUntilLineFrom(0, {word}, step).has_value();
    }
    // Collects lines while step runs, until a line from index `from` on starts with one of the
    // words; that line's index, or nothing when none came in time.
    std::optional<std::size_t> RunUntilLineFrom(std::size_t from, const std::vector<std::string>& words,
                                                 const std::function<void()>& step)
    {
        std::optional<std::size_t> found;
        PumpUntil(
            [&] {
                Collect();
                for (; from < Lines.size() && !found; ++from)
                    for (const auto& word : words)
                        if (Lines[from].rfind(word, 0) == 0) found = from;
                return found.has_value();
            },
            step, PROGRAM_START_DEADLINE_MS);
        return found;
    }
    // Writes a line to the peer's standard input.
    void Tell(const std::string& line) { process_->WriteInput(line + "\n"); }
    // Closes the peer's standard input: a watching peer takes it as the word to leave.
    void TellToLeave() { process_->CloseInput(); }
    int ReadPort()
    {
        std::string line;
        if (!process_->ReadOutputLine(line) || line.rfind("PORT ", 0) != 0) return 0;
        return std::stoi(line.substr(5));
    }
    std::vector<std::vector<std::string>> LinesStartingWith(const std::string& word) const
    {
        std::vector<std::vector<std::string>> found;
        for (const auto& line : Lines)
            if (auto words = Words(line); !words.empty() && words[0] == word) found.push_back(words);
        return found;
    }

    // Every line so far, for a failure's message.
    std::string Output() const
    {
        std::string all;
        for (const auto& line : Lines) all += line + "\n";
        return all;
    }

    // The line's words, as split by white space.
    static std::vector<std::string> Words(const std::string& line)
    {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        return words;
    }

    std::vector<std::string> Lines;

private:
    // Takes the lines written so far; whether there are any.
    bool Collect()
    {
        pending_ += process_->ReadAvailableOutput();
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1))
            Lines.push_back(pending_.substr(0, end));
        return !Lines.empty();
    }

    std::shared_ptr<TProcess> process_;
    std::string pending_;
};
