#pragma once
// A resizable byte buffer with byte access, the unit that compression, scrambling and
// several file formats work on.
#include "platform/object.h"

#include <cstdint>
#include <string>
#include <vector>

class TBank : public TObject {
public:
    TBank() = default;
    explicit TBank(std::size_t size) : Bytes(size, 0) {}
    explicit TBank(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {}
    static std::shared_ptr<TBank> Create(std::size_t size) { return std::make_shared<TBank>(size); }

    std::size_t Size() const { return Bytes.size(); }
    void Resize(std::size_t size) { Bytes.resize(size, 0); }
    uint8_t* Buf() { return Bytes.data(); }
    const uint8_t* Buf() const { return Bytes.data(); }

    std::vector<uint8_t> Bytes;
};
