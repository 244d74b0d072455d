#pragma once
// A lossy network inside a test's own network namespace: nftables drops a share of one UDP
// port's datagrams at random, both ways (loopback carries each datagram out once), and counts
// what it dropped. Only ever set up inside such a namespace: it would touch nothing else.
#include "platform/process.h"

#include <string>
#include <vector>

// An nftables command; false when it fails.
inline bool Nft(const std::vector<std::string>& words)
{
    std::vector<std::string> argv{"nft"};
    argv.insert(argv.end(), words.begin(), words.end());
    auto process = TProcess::Create(argv);
    return process && process->Wait() == 0;
}

inline bool LoseDatagrams(int port, int percent)
{
    const std::string game = std::to_string(port), share = std::to_string(percent);
    return Nft({"add", "table", "inet", "lossy"}) &&
           Nft({"add", "chain", "inet", "lossy", "out", "{ type filter hook output priority 0; }"}) &&
           Nft({"add", "rule", "inet", "lossy", "out", "udp", "dport", game, "numgen", "random", "mod", "100", "<", share,
                "counter", "drop"}) &&
           Nft({"add", "rule", "inet", "lossy", "out", "udp", "sport", game, "numgen", "random", "mod", "100", "<", share,
                "counter", "drop"});
}

// The datagrams the rules have dropped so far.
inline long DroppedDatagrams()
{
    auto process = TProcess::Create({"nft", "list", "chain", "inet", "lossy", "out"});
    long dropped = 0;
    for (std::string line; process && process->ReadOutputLine(line);)
        if (const auto at = line.find("counter packets "); at != std::string::npos) dropped += std::stol(line.substr(at + 16));
    if (process) process->Wait();
    return dropped;
}
