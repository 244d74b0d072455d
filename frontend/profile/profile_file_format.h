#pragma once
// The profile file, little-endian, texts one byte per character:
//   "DVPRO_NEW", uint8 format (2)                     ("DVPROFILE": format 0, no format byte)
//   int32 achievement count; per achievement: int32 length + script path, float32 progress,
//     uint8 completed
//   int32 field count; per field: int32 length + name, int32 length + type name, value
//     (Byte 1, Short 2, Int 4, Long 8, Float 4, Double 8 bytes; String int16 length + bytes;
//     arrays and objects none)
//   uint8 slot count; per slot: the 14-byte equipped-item record
//   int16 item count; per item: int16 unique id, uint8 bought
//   int16 statistic count; per statistic: uint8 length + name, float32 value
//   int16 key line count; per line: int16 length + bytes         (format 2 and above)
// Files come from anywhere (copied, edited, damaged), so the reader takes the whole file
// apart before anything is applied, checks every count and length against the bytes left and
// a cap, and refuses a file it cannot read as a whole. A file that ends where a section's
// count would start holds no more sections.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

class TProfile;
class TStream;

class TProfileFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace ProfileFileLimits {
constexpr int32_t MaxAchievements = 4096;
constexpr int32_t MaxFields = 1024;
constexpr int32_t MaxNameLength = 4096;
}  // namespace ProfileFileLimits

constexpr int64_t PROFILE_MIN_FILE_SIZE = 13;

struct TStoredAchievement {
    std::string TypeName;
    std::string Record;  // the bytes of the achievement's record
};

// A field's value as its stored type gives it: none, a whole number, a real or text.
using TStoredValue = std::variant<std::monostate, int64_t, double, std::string>;

struct TStoredField {
    std::string Name;
    std::string TypeName;
    TStoredValue Value;
};

struct TStoredBought {
    int32_t UniqueID = 0;
    int32_t Bought = 0;
};

struct TStoredStatistic {
    std::string Name;
    float Value = 0;
};

struct TProfileFileData {
    int32_t Format = 0;
    std::vector<TStoredAchievement> Achievements;
    std::vector<TStoredField> Fields;
    std::vector<std::string> Slots;  // equipped-item records
    std::vector<TStoredBought> Bought;
    std::vector<TStoredStatistic> Statistics;
    std::vector<std::string> KeyLines;
};

// Takes a whole file apart; raises TProfileFileError saying what is wrong with it.
TProfileFileData ParseProfileFile(const std::vector<uint8_t>& bytes);
// The same without the reason: nothing when the bytes do not read as a profile.
std::optional<TProfileFileData> TryParseProfileFile(const std::vector<uint8_t>& bytes);

// Writes the profile in the current format with the achievements of AchievementList, the
// bought flags of ItemList, the statistics and the key lines.
void WriteProfileFile(TStream& stream, const TProfile& profile, const std::vector<std::string>& keyLines);
