#include "net/master/master_settings.h"

#include "engine/log.h"
#include "platform/text.h"

#include <cctype>
#include <fstream>

namespace {

bool ParsePort(const std::string& text, int& port)
{
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || trimmed.size() > 5) return false;
    for (char c : trimmed) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    const int value = std::stoi(trimmed);
    if (value > 65535) return false;
    port = value;
    return true;
}

}  // namespace

bool LoadMasterSettings(const std::string& path, TMasterServerConfig& config)
{
    std::ifstream file(path);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            Log("Ignoring settings line without '=': " + line, 2);
            continue;
        }
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        if (EqualsIgnoreCase(key, "Address")) config.Address = value;
        else if (EqualsIgnoreCase(key, "Database")) config.Database = value;
        else if (EqualsIgnoreCase(key, "Mods_Internal")) config.Mods_Internal = value;
        else if (EqualsIgnoreCase(key, "Mods_External")) config.Mods_External = value;
        else if (EqualsIgnoreCase(key, "Port")) {
            if (!ParsePort(value, config.Port)) Log("Ignoring bad port in settings: " + value, 2);
        } else {
            Log("Ignoring unknown setting '" + key + "'.", 2);
        }
    }
    return true;
}

bool ApplyMasterSwitches(const std::vector<std::string>& args, TMasterServerConfig& config, std::string& error)
{
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (!EqualsIgnoreCase(name, "-port") && !EqualsIgnoreCase(name, "-database")) {
            error = "Unknown switch '" + name + "'. Use -port N and -database PATH.";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = "Switch '" + name + "' needs a value.";
            return false;
        }
        const std::string& value = args[++i];
        if (EqualsIgnoreCase(name, "-database")) {
            config.Database = value;
        } else if (!ParsePort(value, config.Port)) {
            error = "Bad port number '" + value + "'.";
            return false;
        }
    }
    return true;
}
