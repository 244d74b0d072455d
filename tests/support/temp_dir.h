#pragma once
// A fresh temporary folder that a test works in; it is the working directory while the
// object lives, and is removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

class TTempDir {
public:
    TTempDir()
    {
        auto base = std::filesystem::temp_directory_path() / "drovask-test-XXXXXX";
        std::string pattern = base.string();
        path_ = mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TTempDir()
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
