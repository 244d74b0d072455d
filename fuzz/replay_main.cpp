// Replays kept inputs through a harness without libFuzzer, for the normal test build:
//   replay <format> <file or folder>...
// Every file named, or found below a folder named, runs once through that format's harness. An
// input that crashes trips the sanitizers as it did while fuzzing; one that runs longer than the
// limit fails the replay.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using THarness = int (*)(const uint8_t* data, std::size_t size);
using TInitializer = int (*)(int* argc, char*** argv);
struct TNamedHarness {
    const char* Format;
    THarness Run;
    TInitializer Initialize;  // null for a harness without one
};

}  // namespace

// A harness may set itself up once before its first input, as libFuzzer lets it; the weak
// declarations read as null for those that do not.
#ifdef DROVASK_REPLAY_ONE_HARNESS
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
static const TNamedHarness kHarnesses[] = {{"", LLVMFuzzerTestOneInput, LLVMFuzzerInitialize}};
#else
// Each harness is compiled under its own entry names, listed by the build.
#define HARNESS(format)                                                                \
    extern "C" int ReplayInput_##format(const uint8_t* data, std::size_t size);       \
    extern "C" __attribute__((weak)) int ReplayInitialize_##format(int* argc, char*** argv);
#include "replay_harnesses.inc"
#undef HARNESS
#define HARNESS(format) {#format, ReplayInput_##format, ReplayInitialize_##format},
static const TNamedHarness kHarnesses[] = {
#include "replay_harnesses.inc"
};
#undef HARNESS
#endif

namespace {

// Far above the one second a fuzzing run allows, as this build is unoptimised and shares
// the machine with the rest of the test suite.
constexpr double kReplayLimitSeconds = 20.0;

std::vector<std::filesystem::path> InputsBelow(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(path)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file() && entry.path().filename() != ".gitkeep") inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
    } else {
        inputs.push_back(path);
    }
    return inputs;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <format> <file or folder>...\n", argv[0]);
        return 2;
    }
    const std::string format = argv[1];
    const TNamedHarness* chosen = nullptr;
    for (const auto& each : kHarnesses)
        if (each.Format == format || each.Format[0] == '\0') chosen = &each;
    if (!chosen) {
        std::fprintf(stderr, "no harness for the format '%s'\n", format.c_str());
        return 2;
    }
    if (chosen->Initialize) chosen->Initialize(&argc, &argv);
    const THarness harness = chosen->Run;
    int slow = 0;
    int replayed = 0;
    for (int i = 2; i < argc; ++i) {
        for (const auto& input : InputsBelow(argv[i])) {
            std::ifstream file(input, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::printf("replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
            std::fflush(stdout);
            const auto start = std::chrono::steady_clock::now();
            harness(bytes.data(), bytes.size());
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (took.count() > kReplayLimitSeconds) {
                std::printf("  too slow: %.1f s\n", took.count());
                ++slow;
            }
            ++replayed;
        }
    }
    std::printf("%d inputs replayed, %d too slow\n", replayed, slow);
    return slow == 0 ? 0 : 1;
}
