// fuzz_make_seeds OUTPUT_FOLDER: writes starting inputs for the formats the project keeps no
// files of, made by the project's own writers from its own content: compiled scripts of the
// scripts in content/ and the script tests, one master frame of every message class (on its
// own and all in one stream), compressed banks and small archives of a few content files,
// sounds made by the sound tests' fixtures, the network, profile, update and gameplay seeds
// (make_network_seeds.cpp, make_gameplay_seeds.cpp); and dictionaries of the words the
// readers look for.
#include "engine/bank_codec.h"
#include "fuzz_support.h"
#include "network_seeds.h"
#include "net/master_messages.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "script/compiled_script.h"
#include "script/compiler.h"
#include "engine/pak_file.h"
#include "engine/pak_file_api.h"
#include "support/sound_fixtures.h"
#include "support/vorbis_fixture.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace fs = std::filesystem;

namespace {

void WriteSeed(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> FilesBelow(const fs::path& folder, const std::string& extension)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    return files;
}

void CompiledScriptSeeds(const fs::path& out)
{
    TCompiler::CommonHeaderUrl = SourceFolder() + "/content/Bin/Config/Scripts/header.mc";
    std::vector<fs::path> sources = FilesBelow(fs::path(SourceFolder()) / "tests/mcrun/data", ".mc");
    for (const auto& source : FilesBelow(fs::path(SourceFolder()) / "content", ".mc")) sources.push_back(source);
    for (const auto& source : sources) {
        auto script = TCompiler::Compile(source.string());
        auto bank = std::make_shared<TBank>();
        TBankStream stream(bank);
        if (script && script->Save(stream) && bank->Size() <= 65536)
            WriteSeed(out / "compiled_script", source.filename().string() + ".c", bank->Bytes);
    }
}

void MasterFrameSeeds(const fs::path& out)
{
    auto all = std::make_shared<TBank>();
    TBankStream allStream(all);
    const TTypeId* base = TypeIdOf<TMasterMessage>();
    for (const TTypeId* type : TTypeId::EnumTypes()) {
        if (!type->ExtendsType(base) || !type->CanCreate()) continue;
        auto message = std::static_pointer_cast<TMasterMessage>(type->NewObject());
        // Every text field holds a little text, so the seeds show where texts go.
        for (const TField* field : type->Fields())
            if (field->Kind == TFieldKind::String) field->SetString(*message, "a|b|c|d|e|f|g");
        auto one = std::make_shared<TBank>();
        TBankStream oneStream(one);
        message->Send(oneStream);
        message->Send(allStream);
        for (const char* end : {"master_game", "master_server"}) WriteSeed(out / end, type->Name(), one->Bytes);
    }
    for (const char* end : {"master_game", "master_server"}) WriteSeed(out / end, "every_message", all->Bytes);
}

void BankSeeds(const fs::path& out)
{
    int n = 0;
    for (const auto& file : FilesBelow(fs::path(SourceFolder()) / "content/Bin/Config", ".ini")) {
        if (++n > 6) break;
        std::ifstream in(file, std::ios::binary);
        TBank plain(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        std::vector<uint8_t> seed{0};  // no key
        const auto packed = CompressBank(plain, 5);
        seed.insert(seed.end(), packed->Bytes.begin(), packed->Bytes.end());
        WriteSeed(out / "bank", file.filename().string(), seed);
    }
}

// Small archives of a few content files, stored plain and compressed.
void PakSeeds(const fs::path& out)
{
    fs::create_directories(out / "pak");
    for (int compressed = 0; compressed <= 1; ++compressed) {
        auto pak = CreatePakFile();
        for (const char* path : {"Bin/Config/Scripts/header.mc", "Bin/Fonts/general.ini"}) {
            auto bytes = std::make_shared<TBank>();
            LoadBytes((fs::path(SourceFolder()) / "content" / path).string(), bytes->Bytes);
            pak->AddFile(path, bytes);
        }
        SavePakFile(*pak, (out / "pak" / (compressed ? "compressed.dvmod" : "plain.dvmod")).string(), compressed, 0, "");
        DisposePakFile(*pak);
    }
}

// A sound seed starts with the byte that picks the name the harness serves it under.
void SoundSeed(const fs::path& out, uint8_t pick, const std::string& name, std::vector<uint8_t> bytes)
{
    if (bytes.empty()) return;
    bytes.insert(bytes.begin(), pick);
    WriteSeed(out / "sound", name, bytes);
}

void SoundSeeds(const fs::path& out)
{
    SoundSeed(out, 1, "mono.ogg", sound_fixtures::VorbisSine(1, 8000, 1600));
    SoundSeed(out, 1, "stereo.ogg", sound_fixtures::VorbisSine(2, 11025, 2205));
    SoundSeed(out, 5, "square.mod", sound_fixtures::SquareWaveModule());
    SoundSeed(out, 0, "float.wav", sound_fixtures::Wav(3, 2, 8000, 32, std::vector<uint8_t>(64, 0)));
    SoundSeed(out, 0, "24bit.wav", sound_fixtures::Wav(1, 1, 8000, 24, std::vector<uint8_t>(30, 7)));
}

// A libFuzzer dictionary entry: the text quoted, with quotes, backslashes and other bytes
// outside printable ASCII escaped.
std::string DictionaryEntry(const std::string& text)
{
    std::string entry = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\' || c < 32 || c > 126) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            entry += escaped;
        } else {
            entry += static_cast<char>(c);
        }
    }
    return entry + "\"\n";
}

// Words the readers look for, taken from the class registry: INI sections and keys of every
// field named "Section:Key", and class names with their lengths as records and maps store them.
void Dictionaries(const fs::path& out)
{
    std::set<std::string> ini, classes;
    for (const TTypeId* type : TTypeId::EnumTypes()) {
        std::string name = type->Name();
        classes.insert(std::string(1, static_cast<char>(name.size())) + name);
        const auto length = static_cast<uint32_t>(name.size());
        classes.insert(std::string(reinterpret_cast<const char*>(&length), 4) + name);
        for (const TField& field : type->OwnFields()) {
            const std::string key = field.Meta("name");
            const auto colon = key.find(':');
            if (colon == std::string::npos) continue;
            ini.insert("[" + key.substr(0, colon) + "]");
            ini.insert(key.substr(colon + 1) + "=");
        }
    }
    fs::create_directories(out);
    for (const auto& [file, words] : {std::pair{"ini.dict", &ini}, std::pair{"classes.dict", &classes}}) {
        std::ofstream dictionary(out / file);
        for (const std::string& word : *words) dictionary << DictionaryEntry(word);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_make_seeds OUTPUT_FOLDER\n";
        return 2;
    }
    RegisterGameClassesForFuzzing();
    const fs::path out = argv[1];
    CompiledScriptSeeds(out);
    MasterFrameSeeds(out);
    BankSeeds(out);
    PakSeeds(out);
    SoundSeeds(out);
    Dictionaries(out);
    NetworkSeeds(out);
    GameplaySeeds(out);
    return 0;
}
