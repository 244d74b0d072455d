#include "engine/port_setting.h"

#include "engine/ini_file.h"
#include "platform/reflection.h"

#include <stdexcept>

bool IsPort(int64_t value) { return value >= 1 && value <= HIGHEST_PORT; }

std::string PortRefusal(const std::string& setting, int64_t value)
{
    if (IsPort(value)) return "";
    return setting + " is " + std::to_string(value) + ", which is not a port: a port is a number from 1 to " +
           std::to_string(HIGHEST_PORT) + ".";
}

std::string PortSettingRefusal(const TINIFile& file, const std::string& field)
{
    const TField* port = TypeIdOf(file)->FindField(field);
    if (!port) throw std::logic_error("No port setting " + field);
    const std::string switchName = port->Meta("cmdline");
    return PortRefusal(port->Meta("name") + (switchName.empty() ? "" : " (" + switchName + ")"), port->GetInt(file));
}
