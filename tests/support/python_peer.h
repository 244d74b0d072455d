#pragma once
// A peer written in Python (Debian's python3 with python3-enet, so not the game's code),
// read line by line without blocking the sockets it talks to.
#include "platform/process.h"
#include "support/net_machines.h"

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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

    // Collects lines while step runs, until the peer prints "DONE" (it gives up within 20 s).
    bool RunUntilDone(const std::function<void()>& step)
    {
        return PumpUntil(
            [&] {
                pending_ += process_->ReadAvailableOutput();
                for (std::size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1))
                    Lines.push_back(pending_.substr(0, end));
                return !Lines.empty() && Lines.back() == "DONE";
            },
            step, 25000);
    }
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

    std::vector<std::string> Lines;

private:
    static std::vector<std::string> Words(const std::string& line)
    {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        return words;
    }

    std::shared_ptr<TProcess> process_;
    std::string pending_;
};
