/*
 * Lets tests write plain texts as disk files or archive entries and read them back as text, so
 * that expectations are simple string comparisons. An archive is normally built by one object,
 * saved, and loaded by another, which exercises the file format on the way. The archive list and
 * DeveloperMode are process-wide, hence the resetting around each test. TBytes stands apart and
 * builds raw file contents without using the engine's writer.
 */
#pragma once
// Shared set-up of the pak tests: a temporary working folder, the "pak" scheme installed,
// developer mode off, and every archive disposed afterwards so no test sees another's.
#include "engine/pak_classes.h"
#include "engine/pak_file.h"
#include "engine/pak_stream_factory.h"
#include "engine/program_globals.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPakTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterPakClasses();
        InstallPakStreamFactory();
        DeveloperMode = 0;
    }
    void TearDown() override
    {
        // Loops over a separate vector, because Dispose takes the archive out of the list
        // meanwhile.
        for (const auto& pak : PakFileList().ToVector()) pak->Dispose();
        DeveloperMode = 0;
    }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        const std::string dir = ExtractDir(path);
        if (!dir.empty()) CreateDir(dir, true);
        // An ASSERT in a helper only leaves the helper; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(SaveBytes(path, bytes.data(), bytes.size())) << path;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        if (!LoadBytes(path, bytes)) return "<unreadable>";
        return std::string(bytes.begin(), bytes.end());
    }
    static std::shared_ptr<TBank> Bank(const std::string& text)
    {
        return std::make_shared<TBank>(std::vector<uint8_t>(text.begin(), text.end()));
    }
    static std::string Text(const std::shared_ptr<TBank>& bank)
    {
        // Keeps a null bank apart from an empty one, which gives "".
        return bank ? std::string(bank->Bytes.begin(), bank->Bytes.end()) : "<none>";
    }
    // The whole stream a url opens, or "<none>".
    static std::string ReadUrl(const std::string& url)
    {
        auto stream = ReadStream(url);
        if (!stream) return "<none>";
        auto bytes = stream->ReadAll();
        return std::string(bytes.begin(), bytes.end());
    }
    // A saved and reloaded archive holding the given paths and texts.
    static std::shared_ptr<TPakFile> SavedArchive(const std::string& file,
                                                  const std::vector<std::pair<std::string, std::string>>& entries,
                                                  int compressed = 0)
    {
        auto writer = TPakFile::Create();
        writer->Compressed = compressed;
        for (const auto& [path, text] : entries) writer->AddFile(path, Bank(text));
        EXPECT_EQ(writer->Save(file), 1);
        // The writer has to leave the list before the reload, or searches would meet its entries
        // first.
        writer->Dispose();
        auto pak = TPakFile::Create();
        EXPECT_EQ(pak->Load(file), 1);
        return pak;
    }

    // Built before SetUp and destroyed after TearDown, so archives are disposed while the folder
    // still exists.
    TTempDir dir_;
};

// Little-endian byte builder for hand-made archives.
class TBytes {
public:
    TBytes& Text(const std::string& s) { bytes_ += s; return *this; }
    TBytes& Byte(uint8_t v) { bytes_ += static_cast<char>(v); return *this; }
    TBytes& Short(uint16_t v) { return Byte(v & 0xFF).Byte(v >> 8); }
    TBytes& Int(int32_t v)
    {
        // Shifts work on the unsigned value, so negative numbers are well defined: -2 gives FE FF
        // FF FF.
        const auto u = static_cast<uint32_t>(v);
        return Byte(u & 0xFF).Byte((u >> 8) & 0xFF).Byte((u >> 16) & 0xFF).Byte(u >> 24);
    }
    // The prefix holds lengths up to 65535; a longer text would get a wrapped length.
    TBytes& Str16(const std::string& s) { return Short(static_cast<uint16_t>(s.size())).Text(s); }
    TBytes& Str32(const std::string& s) { return Int(static_cast<int32_t>(s.size())).Text(s); }
    const std::string& Str() const { return bytes_; }

private:
    std::string bytes_;
};
