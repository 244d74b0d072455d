/*
 * Packs the files under Bin that differ from data/game.dat into a compressed mod archive and sends
 * it to the master server. Build drives the run in a fixed order: connect, obtain the link, scan,
 * pack, read the result back, upload. The link must come before packing because it is stored
 * inside the archive. Failures after connecting go through Refuse, whose empty string tells the
 * caller that no mod was published. Progress covers 0 to 0.2 while scanning, up to 0.5 while
 * packing and up to 1 while uploading.
 */
#include "tools/mod_builder/mod_builder.h"

#include "engine/digest.h"
#include "engine/pak_file.h"
#include "net/game_info.h"
#include "net/master_messages.h"
#include "platform/bank.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace {

constexpr const char* GAME_ARCHIVE = "data/game.dat";

// A copy the archive cannot hand out counts as different, so the loose file gets packed. Otherwise
// both sides are digested with the same block size and only the digests are compared.
bool SameContents(const std::string& path, TPakFile& archive)
{
    const auto copy = archive.GetFileBank(path);
    if (!copy) return false;
    TBankStream stream(copy);
    return FileMD5(path, MOD_DIGEST_BLOCK) == FileMD5(stream, MOD_DIGEST_BLOCK);
}

// The written archive must read back whole: every entry, compressed, with its link.
bool ReadsBackAsMod(const std::string& path, int expectedFiles, const std::string& link)
{
    auto check = TPakFile::Create();
    // The chain stops at a failed load, so the fields are read only from an archive that loaded;
    // Dispose runs either way.
    const bool good = check->Load(path) == 1 && check->Compressed == 1 && check->FileCount() == expectedFiles &&
                      check->DownloadLocation == link;
    check->Dispose();
    return good;
}

}  // namespace

bool SendModChunks(TStream& archive, const std::function<bool()>& stillConnected,
                   const std::function<void(TModLinkChunkMessage&)>& send, const std::function<void(int64_t)>& sent)
{
    const int64_t size = archive.Size();
    int64_t done = 0;
    // The body runs at least once, so an empty archive still sends one empty chunk marked
    // Completed. For 10000 bytes the chunks hold 4096, 4096 and 1808 bytes, and only the third is
    // marked.
    do {
        if (!stillConnected()) return false;
        const int64_t count = std::min<int64_t>(MOD_CHUNK_BYTES, size - done);
        std::string chunk(static_cast<std::size_t>(count), '\0');
        if (count > 0) archive.ReadBytes(chunk.data(), count);
        done += count;
        TModLinkChunkMessage message;
        message.Data = BytesToText(chunk);
        message.Completed = done >= size ? 1 : 0;
        send(message);
        sent(done);
    } while (done < size);
    return true;
}

std::string TModBuilder::Refuse(const std::string& notice)
{
    Notify(notice, true);
    TGameInfo::Disconnect();
    return "";
}

std::string TModBuilder::Build(const TModDescription& mod)
{
    std::cout << MasterHost << ":" << MasterPort << std::endl;
    // There is no connection to close yet, so this failure does not go through Refuse.
    if (!TGameInfo::Connect(MasterHost, MasterPort)) {
        Notify("Could not create connection to master server!", true);
        return "";
    }
    if (FileType(GAME_ARCHIVE) != FILETYPE_FILE) return Refuse("Could not build mod, game.dat dosen't exist!");
    if (FileType("Bin") != FILETYPE_DIR) return Refuse("Could not build mod, Bin folder dosen't exist!");
    std::string link = mod.Link.empty() ? TGameInfo::GetModLink() : mod.Link;
    if (link.empty()) return Refuse("Unable to aquire upload slot on master server!");

    auto archive = TPakFile::Create();
    archive->Load(GAME_ARCHIVE);
    _progress = 0;
    std::vector<std::string> files;
    FindDifferentFiles("Bin\\", *archive, files);
    archive->Dispose();
    ShowProgress(0.2f);
    if (files.empty()) return Refuse("No differences found! Could not build mod file!");

    auto package = TPakFile::Create();
    package->Author = mod.Author;
    package->Description = mod.Description;
    package->PakVersion = mod.Version;
    package->DownloadLocation = link;
    package->IsMod = 1;
    package->Compressed = 1;
    // With three files the bar moves to 0.3, 0.4 and 0.5, where Upload takes over.
    for (std::size_t k = 0; k < files.size(); ++k) {
        package->AddFile(files[k]);
        ShowProgress(0.2f + 0.3f * static_cast<float>(k + 1) / static_cast<float>(files.size()));
    }
    const bool saved = package->Save(mod.OutputPath) == 1;
    package->Dispose();
    // Nothing goes out that did not come out whole.
    if (!saved || !ReadsBackAsMod(mod.OutputPath, static_cast<int>(files.size()), link))
        return Refuse("Could not write the mod file '" + mod.OutputPath + "'!");
    if (!Upload(mod.OutputPath)) return Refuse("The connection to the master server was lost during the upload!");
    ShowProgress(1.0f);
    return link;
}

bool TModBuilder::Upload(const std::string& path)
{
    auto stream = ReadStream(path);
    if (!stream) return false;
    // At least 1, because the progress below divides by it.
    const int64_t size = std::max<int64_t>(1, stream->Size());
    // Polling can reveal a dropped connection, hence the second IsAlive.
    const auto connected = [] {
        if (!MasterConnection || !MasterConnection->IsAlive()) return false;
        MasterConnection->Poll(0);
        return MasterConnection->IsAlive();
    };
    // Uses MasterConnection without a check, relying on SendModChunks to ask connected before each
    // send.
    const auto send = [](TModLinkChunkMessage& message) { MasterConnection->SendMessage(message); };
    const auto sent = [&](int64_t done) {
        ShowProgress(0.5f + 0.5f * static_cast<float>(done) / static_cast<float>(size));
        PumpEvents();
        if (Pause)
            Pause(MOD_CHUNK_PAUSE_MS);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(MOD_CHUNK_PAUSE_MS));
    };
    bool complete = false;
    try {
        complete = SendModChunks(*stream, connected, send, sent);
    } catch (const std::exception&) {
        complete = false;
    }
    stream->Close();
    return complete;
}

// Walks the disk side only, so a file found only in the archive is not listed. The folder's
// trailing backslash is required because names are simply appended to it.
void TModBuilder::FindDifferentFiles(const std::string& folder, TPakFile& archive, std::vector<std::string>& list)
{
    for (const std::string& name : ReadDir(folder)) {
        if (ToLower(ExtractExt(name)) == "svn" || LeftOutOfArchives(name)) continue;
        const std::string path = folder + name;
        const int type = FileType(path);
        if (type == FILETYPE_FILE) {
            // The archive's own lookup ignores letter case and separators.
            if (!archive.ContainsFile(path) || !SameContents(path, archive)) list.push_back(path);
        } else if (type == FILETYPE_DIR) {
            FindDifferentFiles(path + "\\", archive, list);
        }
        _progress += 0.005f;
        // The number of entries is not known in advance, so the bar restarts after about 40 of
        // them instead of running into the packing range.
        if (_progress >= 0.2f) _progress = 0;
        ShowProgress(_progress);
        PumpEvents();
    }
}
