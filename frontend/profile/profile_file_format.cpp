/*
 * Turns the bytes of a profile file into plain stored records, and writes a live profile back out
 * in the same layout. Parsing checks the header, then hands one bounded reader from section to
 * section, each picking up where the last stopped and adding to the same result; nothing in the
 * running game is touched. Writing draws on the profile's reflected fields as well as the
 * process-wide achievement, item and statistic lists. There are no section markers, so the order
 * and width of everything written must match what the section readers take.
 */
#include "frontend/profile/profile_file_format.h"

#include "frontend/profile/achievement.h"
#include "frontend/profile/profile.h"
#include "frontend/profile/statistic.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/items/equipped_item.h"
#include "world/items/item_lists.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Must equal what the equipped item's Save writes, because the records follow each other without a
// length.
constexpr int64_t SLOT_RECORD_SIZE = 14;
constexpr int32_t INT16_MAX_COUNT = std::numeric_limits<int16_t>::max();

// A bounded reader over the file's bytes: every read first checks that the bytes are there.
class TProfileFileReader {
public:
    // Keeps only a reference, so the byte vector must outlive the reader.
    explicit TProfileFileReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }
    int64_t Left() const { return static_cast<int64_t>(bytes_.size() - pos_); }

    std::string Bytes(int64_t count, const char* what)
    {
        // Checking before moving keeps pos_ within the file, so the unsigned subtraction in Left
        // cannot wrap. A negative count is refused here too, before it can become a huge size.
        if (count < 0 || count > Left()) throw TProfileFileError(std::string("the file ends inside ") + what);
        std::string out(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<std::size_t>(count));
        pos_ += static_cast<std::size_t>(count);
        return out;
    }
    uint8_t Byte(const char* what) { return static_cast<uint8_t>(Bytes(1, what)[0]); }
    int16_t Int16(const char* what) { return static_cast<int16_t>(Little(2, what)); }
    int32_t Int32(const char* what) { return static_cast<int32_t>(Little(4, what)); }
    int64_t Int64(const char* what) { return static_cast<int64_t>(Little(8, what)); }
    float Float32(const char* what)
    {
        // The bits are copied, not converted: the bytes 00 00 80 3F give 0x3F800000, which is 1.0.
        const uint32_t bits = static_cast<uint32_t>(Little(4, what));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double Float64(const char* what)
    {
        const uint64_t bits = Little(8, what);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A count of records each at least minBytesEach long, not above the cap.
    int32_t Count(int64_t stored, int32_t cap, int64_t minBytesEach, const char* what) const
    {
        // The cap is tested before the product, which therefore stays small in 64 bits. A count of
        // 100 fields at 8 bytes each needs 800 bytes, so with 500 left it is refused before any
        // record is read.
        if (stored < 0 || stored > cap || stored * minBytesEach > Left())
            throw TProfileFileError("bad " + std::string(what) + " count " + std::to_string(stored));
        return static_cast<int32_t>(stored);
    }
    // A length-prefixed text whose length was read as given.
    std::string Text(int64_t length, int32_t cap, const char* what)
    {
        // Lengths arrive signed, so a 16-bit length with its top bit set shows up as negative and
        // is refused.
        if (length < 0 || length > cap || length > Left())
            throw TProfileFileError("bad " + std::string(what) + " length " + std::to_string(length));
        return BytesToText(Bytes(length, what));
    }

private:
    uint64_t Little(int count, const char* what)
    {
        const std::string raw = Bytes(count, what);
        uint64_t value = 0;
        // Goes from the last byte to the first, so 10 27 becomes 0x2710, or 10000. The cast to
        // uint8_t matters where char is signed: a byte of 0x80 or more would otherwise set all the
        // higher bits.
        for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(raw[i]);
        return value;
    }

    const std::vector<uint8_t>& bytes_;
    std::size_t pos_ = 0;
};

// Widens whole numbers to int64 and reals to double, so the loader has few cases to convert. A
// type name not listed here takes no bytes, which is right for arrays and objects; a new kind that
// does store a value must be added here and in WriteFieldValue, or every later read is out of
// step.
TStoredValue ReadStoredValue(TProfileFileReader& in, const std::string& typeName)
{
    if (typeName == "Byte") return int64_t{in.Byte("a field value")};
    if (typeName == "Short") return int64_t{in.Int16("a field value")};
    if (typeName == "Int") return int64_t{in.Int32("a field value")};
    if (typeName == "Long") return in.Int64("a field value");
    if (typeName == "Float") return double{in.Float32("a field value")};
    if (typeName == "Double") return in.Float64("a field value");
    if (typeName == "String") return in.Text(in.Int16("a text length"), INT16_MAX_COUNT, "field text");
    return std::monostate{};
}

void ReadAchievements(TProfileFileReader& in, TProfileFileData& data)
{
    using namespace ProfileFileLimits;
    // The least an achievement can take is its 4-byte name length, with an empty name, plus the
    // fixed record.
    const int32_t count = in.Count(in.Int32("the achievement count"), MaxAchievements, 4 + TAchievement::RECORD_SIZE,
                                   "achievement");
    for (int32_t i = 0; i < count; ++i) {
        TStoredAchievement stored;
        stored.TypeName = in.Text(in.Int32("an achievement name"), MaxNameLength, "achievement name");
        stored.Record = in.Bytes(TAchievement::RECORD_SIZE, "an achievement record");
        data.Achievements.push_back(std::move(stored));
    }
}

// Names are not checked against the profile class here. The stored type name tells how many bytes
// to pass over, so a field the class no longer has is still read and is then skipped when the
// fields are applied.
void ReadFields(TProfileFileReader& in, TProfileFileData& data)
{
    using namespace ProfileFileLimits;
    // Eight bytes are the two length prefixes of a field with empty texts and no value.
    const int32_t count = in.Count(in.Int32("the field count"), MaxFields, 8, "field");
    for (int32_t i = 0; i < count; ++i) {
        TStoredField stored;
        stored.Name = in.Text(in.Int32("a field name"), MaxNameLength, "field name");
        stored.TypeName = in.Text(in.Int32("a field type"), MaxNameLength, "field type");
        stored.Value = ReadStoredValue(in, stored.TypeName);
        data.Fields.push_back(std::move(stored));
    }
}

void ReadSlots(TProfileFileReader& in, TProfileFileData& data)
{
    // One byte cannot exceed the cap of 255, so only the check against the bytes left can fail.
    // More slots than the game uses are still read, to reach the next section.
    const int32_t count = in.Count(in.Byte("the slot count"), 255, SLOT_RECORD_SIZE, "slot");
    for (int32_t i = 0; i < count; ++i) data.Slots.push_back(in.Bytes(SLOT_RECORD_SIZE, "a slot record"));
}

void ReadBought(TProfileFileReader& in, TProfileFileData& data)
{
    // Three bytes each: a 16-bit id and the flag.
    const int32_t count = in.Count(in.Int16("the item count"), INT16_MAX_COUNT, 3, "item");
    for (int32_t i = 0; i < count; ++i) {
        TStoredBought stored;
        // Ids run up to 65534 in the same 16 bits as the slot records; -1 names no item.
        stored.UniqueID = static_cast<uint16_t>(in.Int16("an item id"));
        stored.Bought = in.Byte("an item's bought flag");
        data.Bought.push_back(stored);
    }
}

void ReadStatistics(TProfileFileReader& in, TProfileFileData& data)
{
    // Five bytes each: the name's length byte and a 32-bit value.
    const int32_t count = in.Count(in.Int16("the statistic count"), INT16_MAX_COUNT, 5, "statistic");
    for (int32_t i = 0; i < count; ++i) {
        TStoredStatistic stored;
        stored.Name = in.Text(in.Byte("a statistic name"), 255, "statistic name");
        stored.Value = in.Float32("a statistic value");
        data.Statistics.push_back(std::move(stored));
    }
}

void ReadKeyLines(TProfileFileReader& in, TProfileFileData& data)
{
    const int32_t count = in.Count(in.Int16("the key line count"), INT16_MAX_COUNT, 2, "key line");
    for (int32_t i = 0; i < count; ++i)
        data.KeyLines.push_back(in.Text(in.Int16("a key line"), INT16_MAX_COUNT, "key line"));
}

// The reflection layer's name of a field's type, as the file stores it.
std::string StoredTypeName(const TField& field)
{
    // The names of kinds with a value must be spelled as ReadStoredValue compares them, case
    // included. Array names end in "[]" and match none of those, so they read back as no value.
    switch (field.Kind) {
    case TFieldKind::Byte: return "Byte";
    case TFieldKind::Short: return "Short";
    case TFieldKind::Int: return "Int";
    case TFieldKind::Long: return "Long";
    case TFieldKind::Float: return "Float";
    case TFieldKind::Double: return "Double";
    case TFieldKind::String: return "String";
    case TFieldKind::IntArray: return "Int[]";
    case TFieldKind::FloatArray: return "Float[]";
    case TFieldKind::StringArray: return "String[]";
    case TFieldKind::Object: return field.ElementType() ? field.ElementType()->Name() : "Object";
    case TFieldKind::ObjectArray: return (field.ElementType() ? field.ElementType()->Name() : "Object") + "[]";
    }
    return "Object";
}

void WriteInt32Text(TStream& out, const std::string& text)
{
    // The length is taken after narrowing, since it must count the bytes that follow and not those
    // of the text in memory.
    const std::string bytes = NarrowToBytes(text);
    out.WriteInt(static_cast<int32_t>(bytes.size()));
    out.WriteString(bytes);
}

// Texts behind a 16-bit length are cut to what the length can say.
void WriteInt16Text(TStream& out, const std::string& text)
{
    // Without the cut a text of 40000 bytes would store a length that reads back as -25536, and
    // the whole file would be refused.
    const std::string bytes = NarrowToBytes(text).substr(0, INT16_MAX_COUNT);
    out.WriteShort(static_cast<uint16_t>(bytes.size()));
    out.WriteString(bytes);
}

// Writes exactly the bytes ReadStoredValue expects for the name StoredTypeName gives. Arrays and
// objects write nothing; the equipped items are kept in the slot section instead.
void WriteFieldValue(TStream& out, const TField& field, const TObject& object)
{
    switch (field.Kind) {
    case TFieldKind::Byte: out.WriteByte(static_cast<uint8_t>(field.GetInt(object))); break;
    case TFieldKind::Short: out.WriteShort(static_cast<uint16_t>(field.GetInt(object))); break;
    case TFieldKind::Int: out.WriteInt(field.GetInt(object)); break;
    case TFieldKind::Long: out.WriteLong(field.GetLong(object)); break;
    case TFieldKind::Float: out.WriteFloat(field.GetFloat(object)); break;
    case TFieldKind::Double: out.WriteDouble(field.GetDouble(object)); break;
    case TFieldKind::String: WriteInt16Text(out, field.GetString(object)); break;
    default: break;
    }
}

}  // namespace

TProfileFileData ParseProfileFile(const std::vector<uint8_t>& bytes)
{
    if (static_cast<int64_t>(bytes.size()) < PROFILE_MIN_FILE_SIZE)
        throw TProfileFileError("the file is too short to be a profile");
    TProfileFileReader in(bytes);
    // Upper-casing makes the header match in any letter case.
    const std::string header = ToUpper(in.Bytes(9, "the header"));
    TProfileFileData data;
    if (header == "DVPROFILE")
        data.Format = 0;
    else if (header == "DVPRO_NEW")
        data.Format = in.Byte("the format");
    else
        throw TProfileFileError("the file is not a profile");

    // Sections in file order; a file ending where a count would start has no more of them.
    using TSectionReader = void (*)(TProfileFileReader&, TProfileFileData&);
    std::vector<TSectionReader> sections = {ReadAchievements, ReadFields, ReadSlots, ReadBought, ReadStatistics};
    // Format 1 has the new header but no key lines, so that section is read from format 2 on.
    if (data.Format >= 2) sections.push_back(ReadKeyLines);
    for (TSectionReader section : sections) {
        // Only a clean end between sections stops quietly. A file that breaks off partway through
        // a count still enters the section and raises the error from Bytes.
        if (in.AtEnd()) break;
        section(in, data);
    }
    return data;
}

// Only format errors become an empty result; other exceptions, such as running out of memory, pass
// through. Save uses this to decide whether the previous file may replace the backup.
std::optional<TProfileFileData> TryParseProfileFile(const std::vector<uint8_t>& bytes)
{
    try {
        return ParseProfileFile(bytes);
    } catch (const TProfileFileError&) {
        return std::nullopt;
    }
}

void WriteProfileFile(TStream& out, const TProfile& profile, const std::vector<std::string>& keyLines)
{
    out.WriteString("DVPRO_NEW");
    out.WriteByte(static_cast<uint8_t>(TProfile::PROFILE_FORMAT_VERISON));

    // The count and the loop use the same vector, so they agree.
    const auto achievements = AchievementList.ToVector();
    out.WriteInt(static_cast<int32_t>(achievements.size()));
    for (const auto& achievement : achievements) {
        WriteInt32Text(out, achievement->TypeName);
        achievement->Save(out);
    }

    const TTypeId* type = TypeIdOf(profile);
    // By now the header and achievements are already in the stream. Save passes a memory stream,
    // so this exception leaves the file on disk as it was.
    if (!type) throw std::logic_error("The profile class is not registered.");
    const auto fields = type->Fields();
    out.WriteInt(static_cast<int32_t>(fields.size()));
    for (const TField* field : fields) {
        WriteInt32Text(out, field->Name);
        WriteInt32Text(out, StoredTypeName(*field));
        WriteFieldValue(out, *field, profile);
    }

    // The count has one byte: 256 slots would be written as 0 and their records taken for the next
    // section.
    const std::size_t slots = std::min<std::size_t>(profile.Items.size(), 255);
    out.WriteByte(static_cast<uint8_t>(slots));
    // An empty pointer is written as a default item, so the slots after it keep their index.
    for (std::size_t i = 0; i < slots; ++i) (profile.Items[i] ? *profile.Items[i] : TEquippedItem()).Save(out);

    auto items = ItemList.ToVector();
    items.resize(std::min<std::size_t>(items.size(), INT16_MAX_COUNT));
    out.WriteShort(static_cast<uint16_t>(items.size()));
    for (const auto& item : items) {
        // Ids above 32767 keep their 16 bits: 65534 is stored as FE FF and the reader's unsigned
        // cast restores it.
        out.WriteShort(static_cast<uint16_t>(item->UniqueID));
        out.WriteByte(static_cast<uint8_t>(item->Bought));
    }

    auto statistics = StatisticList();
    statistics.resize(std::min<std::size_t>(statistics.size(), INT16_MAX_COUNT));
    out.WriteShort(static_cast<uint16_t>(statistics.size()));
    for (const auto& statistic : statistics) {
        // Cut after narrowing, so that the length byte matches the bytes written.
        const std::string name = NarrowToBytes(statistic->Name).substr(0, 255);
        out.WriteByte(static_cast<uint8_t>(name.size()));
        out.WriteString(name);
        out.WriteFloat(statistic->Value);
    }

    const std::size_t lines = std::min<std::size_t>(keyLines.size(), INT16_MAX_COUNT);
    // Written even when there are no lines; a count of 0 makes the loader leave the current key
    // bindings alone.
    out.WriteShort(static_cast<uint16_t>(lines));
    for (std::size_t i = 0; i < lines; ++i) WriteInt16Text(out, keyLines[i]);
}
