/*
 * Finds the text that gives a port setting its value, reads it strictly as a decimal number and
 * accepts it only within the port range. GivenPort picks the text and WholeNumber parses it; the
 * public functions turn the result into a number, a message, or a refusal that also changes the
 * settings object.
 */
#include "engine/port_setting.h"

#include "engine/ini_file.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace {

// The number of a text of whole decimal digits, a "-" before them and blanks around them
// allowed; one beyond 64 bits gives the nearest that fits, which is no port either.
std::optional<int64_t> WholeNumber(std::string_view text)
{
    const std::string number = Trim(text);
    const bool negative = !number.empty() && number.front() == '-';
    const auto digits = number.begin() + (negative ? 1 : 0);
    // from_chars stops at the first character it cannot use and still succeeds, so "12x" would
    // read as 12 without this check. An empty text or a lone "-" ends here too.
    if (digits == number.end() || !std::all_of(digits, number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range)
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return value;
}

struct TGivenPort {
    const TField& Field;
    std::string Text;
    bool FromFile = false;
};

const TField& PortField(const TINIFile& file, const std::string& field)
{
    const TField* port = TypeIdOf(file)->FindField(field);
    if (!port) throw std::logic_error("No port setting " + field);
    return *port;
}

TGivenPort GivenPort(const TINIFile& file, const std::string& field)
{
    const TField& port = PortField(file, field);
    const auto given = file.GivenTexts.find(&port);
    if (given != file.GivenTexts.end() && given->second.CommandLine) return {port, *given->second.CommandLine};
    if (given != file.GivenTexts.end() && given->second.File) return {port, *given->second.File, true};
    // With neither text given, the field's current value is written out as text, so it passes
    // through the same checks.
    return {port, std::to_string(port.GetInt(file))};
}

}  // namespace

bool IsPort(int64_t value) { return value >= 1 && value <= HIGHEST_PORT; }

int32_t PortInText(std::string_view text)
{
    const std::optional<int64_t> number = WholeNumber(text);
    // 0 can stand for no port because IsPort rejects it.
    return number && IsPort(*number) ? static_cast<int32_t>(*number) : 0;
}

std::string PortRefusal(const std::string& setting, std::string_view text)
{
    const std::optional<int64_t> number = WholeNumber(text);
    if (number && IsPort(*number)) return "";
    // A number is shown trimmed and bare, other text quoted as given: " 99999 " becomes 99999, an
    // empty text ''.
    const std::string written = number ? Trim(text) : "'" + std::string(text) + "'";
    return setting + " is " + written + ", which is not a port: a port is a number from 1 to " +
           std::to_string(HIGHEST_PORT) + ".";
}

std::optional<int64_t> PortSettingNumber(const TINIFile& file, const std::string& field)
{
    return WholeNumber(GivenPort(file, field).Text);
}

std::string PortSettingRefusal(const TINIFile& file, const std::string& field)
{
    const TGivenPort port = GivenPort(file, field);
    const std::string switchName = port.Field.Meta("cmdline");
    std::string setting = port.Field.Meta("name");
    if (port.FromFile)
        setting += " in " + NormalizePath(file.LoadedURL);
    else if (!switchName.empty())
        setting += " (" + switchName + ")";
    return PortRefusal(setting, port.Text);
}

std::string RefusePortSetting(TINIFile& file, const std::string& field)
{
    // The message is made before the field is zeroed: GivenPort may fall back to the field's value
    // and would then report 0.
    std::string refusal = PortSettingRefusal(file, field);
    if (refusal.empty()) return refusal;
    const TField& port = PortField(file, field);
    port.SetInt(file, 0);
    file.KeepFileValue(port);
    return refusal;
}

int32_t OfferedPort(const TINIFile& file, const std::string& field)
{
    const TField& port = PortField(file, field);
    if (const int32_t kept = PortInText(file.SavedValue(port))) return kept;
    // A new object of the same type supplies the default, since the field in file may already have
    // been set to 0 by a refusal.
    return static_cast<int32_t>(port.GetInt(*TypeIdOf(file)->NewObject()));
}
