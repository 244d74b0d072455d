#pragma once
// Walks the stored paths of an archive's entries in archive order.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>

class TPakFile;

class TPakFileEnum : public TObject {
public:
    TPakFileEnum() = default;
    explicit TPakFileEnum(std::shared_ptr<TPakFile> pak) : _pak(std::move(pak)) {}

    int HasNext() const;
    std::string NextObject();

private:
    friend void RegisterPakClasses();

    int32_t _index = 0;
    std::shared_ptr<TPakFile> _pak;
};
