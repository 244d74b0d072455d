#pragma once
// The mod builder's work without its windows: the files under "Bin" that differ from the
// game's data archive are packed into a mod archive, which is uploaded to the master server
// in chunks; the master's link is where other games download it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TPakFile;
class TStream;
class TModLinkChunkMessage;

struct TModDescription {
    std::string Author, Description, Version;
    std::string OutputPath;
    std::string Link;  // empty: the master hands one out
};

// Block size of the digests that compare a file with its copy in the archive.
constexpr int MOD_DIGEST_BLOCK = 4194304;
// The upload's chunk size and the pause between chunks.
constexpr int MOD_CHUNK_BYTES = 4096;
constexpr int MOD_CHUNK_PAUSE_MS = 31;

class TModBuilder {
public:
    // The master server to connect to (the editor's Master:Hostname and Master:Port).
    std::string MasterHost;
    int MasterPort = 0;
    // What the windows see of the work: the progress bar (0 to 1), one pass of the
    // toolkit's events, and the pause between chunks.
    std::function<void(float)> ShowProgress = [](float) {};
    std::function<void()> PumpEvents = [] {};
    std::function<void(int)> Pause;

    // Connects, compares, packs, checks and uploads. The link on success (the master
    // connection still open for the result window); otherwise "" after a serious notice,
    // with the connection closed.
    std::string Build(const TModDescription& mod);
    // Appends every file under folder (ending in "\") that the archive lacks or holds with
    // other contents; ".svn" and anything else with the extension "svn" is skipped, and so are
    // backups and temporary files (LeftOutOfArchives).
    void FindDifferentFiles(const std::string& folder, TPakFile& archive, std::vector<std::string>& list);

    float _progress = 0;

private:
    std::string Refuse(const std::string& notice);
    bool Upload(const std::string& path);
};

// Sends the archive in chunks of at most MOD_CHUNK_BYTES, the last one marked Completed;
// stillConnected is asked before each chunk. False when it said no.
bool SendModChunks(TStream& archive, const std::function<bool()>& stillConnected,
                   const std::function<void(TModLinkChunkMessage&)>& send, const std::function<void(int64_t)>& sent);
