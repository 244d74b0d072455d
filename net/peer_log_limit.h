#pragma once
// What the host logs about remote peers it refuses (packets it drops, connections it ignores)
// is limited per peer address: at most PEER_LOG_LINES_PER_SECOND lines in each second, and
// one summary line for the rest of that second. A peer that floods the host with refused
// packets or connections cannot flood its log; one misbehaving connection (its join lines,
// the packets it is dropped for, its disconnection) still shows whole.
#include <string>

inline constexpr int PEER_LOG_LINES_PER_SECOND = 20;

// Logs the line about the peer at address ("a.b.c.d", with or without ":port") unless the
// peer has used up this second's lines.
void LogAboutPeer(const std::string& address, const std::string& text, int level = 3);
// Writes the summary of every peer whose second has ended with lines left out; the host's
// session update calls it each pass.
void FlushPeerLogSummaries();
// A host that begins listening starts with no peer's lines counted: the summaries still owed
// are written now, and the earlier session's seconds are forgotten.
void StartPeerLogAnew();
