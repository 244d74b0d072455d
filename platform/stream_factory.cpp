/*
 * Opens streams from URLs and offers whole-file helpers on top of them. A URL holding "::" is
 * split into scheme and path and offered to the registered factories in order until one returns a
 * stream; a URL without a scheme goes straight to the disk. The factory list is shared and guarded
 * by its mutex, and it starts with the factory that serves files embedded in the program. The load
 * and save helpers all go through OpenStream, so they accept both kinds of URL.
 */
#include "platform/stream.h"

#include "platform/text.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {
// Holds only a pointer and a size, so the registered bytes must stay in place as long as the entry
// can be looked up.
struct TEmbeddedFile {
    const uint8_t* data;
    std::size_t size;
};

// Embedded files by name in one form: "/" separators, lower case.
std::string IncbinKey(const std::string& name) { return ToLower(NormalizePath(name)); }

std::map<std::string, TEmbeddedFile>& EmbeddedFiles()
{
    // Built on first use, so a registration that runs during static initialization finds the map
    // ready whatever the order of the source files.
    static std::map<std::string, TEmbeddedFile> files;
    return files;
}

class TIncbinStreamFactory : public TStreamFactory {
public:
    std::shared_ptr<TStream> CreateStream(const std::string&, const std::string& scheme, const std::string& path,
                                          bool readable, bool writeable) override
    {
        // A null result means "not mine" to OpenStream, which then asks the next factory.
        if (!EqualsIgnoreCase(scheme, "incbin") || writeable) return nullptr;
        auto& files = EmbeddedFiles();
        auto it = files.find(IncbinKey(path));
        if (it == files.end()) return nullptr;
        return std::make_shared<TMemoryStream>(it->second.data, static_cast<int64_t>(it->second.size));
    }
};

struct TFactoryList {
    std::mutex mutex;
    std::vector<std::shared_ptr<TStreamFactory>> factories{std::make_shared<TIncbinStreamFactory>()};
};

TFactoryList& Factories()
{
    static TFactoryList list;
    return list;
}

std::shared_ptr<TStream> OpenDiskFile(const std::string& path, bool readable, bool writeable)
{
    if (readable && writeable) {
        // "r+b" keeps the contents of an existing file but fails when there is none; "w+b" creates
        // the file but would empty an existing one, so it must come second.
        if (auto stream = TFileStream::Open(path, "r+b")) return stream;
        return TFileStream::Open(path, "w+b");
    }
    if (readable) return TFileStream::Open(path, "rb");
    if (writeable) return TFileStream::Open(path, "wb");
    return nullptr;
}
}  // namespace

void RegisterStreamFactory(std::shared_ptr<TStreamFactory> factory)
{
    if (!factory) return;
    TFactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    // Compares pointers, so registering the same object twice still has it asked once.
    if (std::find(list.factories.begin(), list.factories.end(), factory) == list.factories.end())
        list.factories.push_back(std::move(factory));
}

void UnregisterStreamFactory(const TStreamFactory* factory)
{
    TFactoryList& list = Factories();
    std::lock_guard lock(list.mutex);
    std::erase_if(list.factories, [&](const auto& f) { return f.get() == factory; });
}

std::string NormalizePath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void SplitUrl(const std::string& url, std::string& scheme, std::string& path)
{
    // The first mark splits: "incbin::a::b" gives the scheme "incbin" and the path "a::b". An
    // empty scheme, as in "::a", ends up on the disk like a plain path.
    std::size_t mark = url.find("::");
    if (mark == std::string::npos) {
        scheme.clear();
        path = url;
        return;
    }
    scheme = url.substr(0, mark);
    path = url.substr(mark + 2);
}

std::shared_ptr<TStream> OpenStream(const std::string& url, bool readable, bool writeable)
{
    std::string scheme;
    std::string path;
    SplitUrl(url, scheme, path);
    if (scheme.empty()) return OpenDiskFile(path, readable, writeable);

    // The copy lets the factories run without the lock, which a nested registration would
    // otherwise wait on forever. Its shared pointers also keep each factory alive if it is
    // unregistered meanwhile.
    std::vector<std::shared_ptr<TStreamFactory>> factories;
    {
        TFactoryList& list = Factories();
        std::lock_guard lock(list.mutex);
        factories = list.factories;  // a factory may register others while it opens
    }
    for (const auto& factory : factories) {
        if (auto stream = factory->CreateStream(url, scheme, path, readable, writeable)) return stream;
    }
    return nullptr;
}

std::shared_ptr<TStream> ReadStream(const std::string& url) { return OpenStream(url, true, false); }
std::shared_ptr<TStream> WriteStream(const std::string& url) { return OpenStream(url, false, true); }

bool LoadBytes(const std::string& url, std::vector<uint8_t>& out)
{
    auto stream = ReadStream(url);
    if (!stream) return false;
    out = stream->ReadAll();
    return true;
}

bool SaveBytes(const std::string& url, const void* data, std::size_t size)
{
    auto stream = WriteStream(url);
    if (!stream) return false;
    try {
        stream->WriteBytes(data, static_cast<int64_t>(size));
        // Flushed inside the try block so that a write error raised only here still gives false.
        stream->Flush();
    } catch (const TStreamWriteException&) {
        return false;
    }
    stream->Close();
    return true;
}

bool LoadText(const std::string& url, std::string& out)
{
    std::vector<uint8_t> bytes;
    if (!LoadBytes(url, bytes)) return false;
    out = DecodeTextBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

std::string LoadText(const std::string& url)
{
    // A failed load leaves this empty, so the caller cannot tell it from an empty file; the
    // two-argument form can.
    std::string text;
    LoadText(url, text);
    return text;
}

void IncbinRegister(const std::string& name, const uint8_t* data, std::size_t size)
{
    // The key is folded as in the lookup, so "Data\A.PNG" is found as "data/a.png". Registering a
    // name again replaces its entry.
    EmbeddedFiles()[IncbinKey(name)] = TEmbeddedFile{data, size};
}
