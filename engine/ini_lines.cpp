/*
 * Splits INI text into key lines in one forward pass; a header line sets the section that later
 * entries carry until the next header.
 */
#include "engine/ini_lines.h"

#include "engine/text_format.h"
#include "platform/text.h"

std::vector<TIniLine> ParseIniLines(const std::string& text)
{
    std::vector<TIniLine> lines;
    std::string section;
    // Each part comes trimmed of carriage returns and tabs too, so CRLF files read like LF files.
    for (std::string line : SplitString(text, '\n', true)) {
        // The cut comes before the other tests, so "a=1;b=2" yields only key a with value 1.
        line = line.substr(0, line.find(';'));
        if (line.empty()) continue;

        if (line[0] == '[') {
            std::size_t close = line.find(']');
            // Without a closing bracket the length is npos, so "[Video" still opens section Video.
            section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            continue;
        }

        std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Splitting at the first "=" turns "a=b=c" into key a with value "b=c".
        TIniLine entry{section, Trim(std::string_view(line).substr(0, equals)),
                       Trim(std::string_view(line).substr(equals + 1))};
        if (entry.Key.empty() || entry.Value.empty()) continue;
        lines.push_back(std::move(entry));
    }
    return lines;
}
