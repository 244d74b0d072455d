#pragma once
// Byte streams: the base class with little-endian readers and writers, file, memory and
// bank streams, and the stream-factory list that opens "scheme::path" urls. Readers raise
// TStreamReadException on a short read, so a truncated file never yields made-up values.
#include "platform/bank.h"
#include "platform/object.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TStreamReadException : public std::runtime_error {
public:
    TStreamReadException() : std::runtime_error("Error reading from stream") {}
};
class TStreamWriteException : public std::runtime_error {
public:
    TStreamWriteException() : std::runtime_error("Error writing to stream") {}
};

class TStream : public TObject {
public:
    // Reads or writes up to count bytes; returns how many moved.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Pos() = 0;
    virtual int64_t Size() = 0;
    // Moves to an absolute position; returns the new position, or -1.
    virtual int64_t Seek(int64_t pos) = 0;
    virtual void Flush() {}
    virtual void Close() {}
    virtual bool Eof() { return Pos() >= Size(); }

    void ReadBytes(void* buffer, int64_t count);        // raises on a short read
    void WriteBytes(const void* buffer, int64_t count);  // raises on a short write
    std::vector<uint8_t> ReadAll();                      // from here to the end

    uint8_t ReadByte();
    uint16_t ReadShort();
    int32_t ReadInt();
    int64_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    std::string ReadString(int64_t length);  // raw bytes
    // One line without its line end (LF or CRLF); at the end of the stream, what is left.
    std::string ReadLine();

    void WriteByte(uint8_t value);
    void WriteShort(uint16_t value);
    void WriteInt(int32_t value);
    void WriteLong(int64_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteString(const std::string& bytes);  // raw bytes
    void WriteLine(const std::string& bytes);    // raw bytes then CR LF
};

class TFileStream : public TStream {
public:
    // mode: "rb", "wb", "r+b", or "wbx" to create a file only where none is (EEXIST otherwise);
    // returns null when the file cannot be opened (a folder cannot), with errno saying why.
    static std::shared_ptr<TFileStream> Open(const std::string& path, const char* mode);
    ~TFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Pos() override;
    int64_t Size() override;
    int64_t Seek(int64_t pos) override;
    void Flush() override;
    void Close() override;

private:
    std::FILE* file_ = nullptr;
    bool lastWrote_ = false;
};

// A stream over a bank that it shares; writing past the end grows the bank.
class TBankStream : public TStream {
public:
    explicit TBankStream(std::shared_ptr<TBank> bank) : bank_(std::move(bank)) {}
    static std::shared_ptr<TBankStream> Create(std::shared_ptr<TBank> bank) { return std::make_shared<TBankStream>(std::move(bank)); }

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Pos() override { return pos_; }
    int64_t Size() override { return static_cast<int64_t>(bank_->Size()); }
    int64_t Seek(int64_t pos) override;

    const std::shared_ptr<TBank>& Bank() const { return bank_; }

private:
    std::shared_ptr<TBank> bank_;
    int64_t pos_ = 0;
};

// A read-only stream over bytes that it does not own (embedded files).
class TMemoryStream : public TStream {
public:
    TMemoryStream(const uint8_t* data, int64_t size) : data_(data), size_(size) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Pos() override { return pos_; }
    int64_t Size() override { return size_; }
    int64_t Seek(int64_t pos) override;

private:
    const uint8_t* data_;
    int64_t size_;
    int64_t pos_ = 0;
};

// Opens urls of one scheme ("pak::...", "incbin::..."). Factories are asked in the order
// they were registered; the first that returns a stream wins.
class TStreamFactory : public TObject {
public:
    virtual std::shared_ptr<TStream> CreateStream(const std::string& url, const std::string& scheme,
                                                  const std::string& path, bool readable, bool writeable) = 0;
};
void RegisterStreamFactory(std::shared_ptr<TStreamFactory> factory);
void UnregisterStreamFactory(const TStreamFactory* factory);

// Turns every "\" of a path into "/", the form the file system takes.
std::string NormalizePath(std::string path);
// Splits "scheme::path"; a url without "::" has an empty scheme.
void SplitUrl(const std::string& url, std::string& scheme, std::string& path);

// Opens a url: a plain path is a disk file; a "scheme::path" goes to the factories.
// Returns null when nothing could open it.
std::shared_ptr<TStream> OpenStream(const std::string& url, bool readable, bool writeable);
std::shared_ptr<TStream> ReadStream(const std::string& url);
std::shared_ptr<TStream> WriteStream(const std::string& url);  // creates or truncates

// Whole-file helpers over OpenStream. LoadBytes gives false when the url cannot be read.
bool LoadBytes(const std::string& url, std::vector<uint8_t>& out);
bool SaveBytes(const std::string& url, const void* data, std::size_t size);
// Reads a whole text file, decoded by byte-order mark into UTF-8; "" when unreadable.
std::string LoadText(const std::string& url);
bool LoadText(const std::string& url, std::string& out);

// Embedded files, opened through "incbin::name" (names compare with "\" and "/" alike).
void IncbinRegister(const std::string& name, const uint8_t* data, std::size_t size);
