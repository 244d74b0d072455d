#pragma once
// File helpers of the INI tests: fixture paths and whole files as raw bytes.
#include "platform/stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::string IniFixture(const std::string& name)
{
    return std::string(DROVASK_TEST_DATA_DIR) + "/ini/" + name;
}

inline std::string FileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(LoadBytes(path, bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}
