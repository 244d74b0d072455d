#include "frontend/menus/typed_port.h"

#include "engine/port_setting.h"
#include "platform/text.h"

#include <algorithm>

int32_t TypedPort(const std::string& text)
{
    const std::string digits = Trim(text);
    // More digits than the highest port has are no port, whatever their value.
    const bool whole = !digits.empty() && digits.size() <= std::to_string(HIGHEST_PORT).size() &&
                       std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int64_t port = whole ? TextToLong(digits) : 0;
    return IsPort(port) ? static_cast<int32_t>(port) : 0;
}
