/*
 * Reads a language's caption file into one program-wide table and looks captions up in it. Load
 * fetches the text and passes it to ParseCaptions, which stores each caption under its lower-case
 * name; GetText lowers its key the same way, so case never matters. Loading does not empty the
 * table: a second file replaces captions of the same name and leaves the others in place.
 */
#include "engine/core/localization.h"

#include "engine/log.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace {

bool IsBlank(const std::string& text)
{
    // Read as unsigned, bytes from 128 up count as text; as signed values they would be negative
    // and pass for blanks.
    for (unsigned char c : text)
        if (c > 32) return false;
    return true;
}

std::string TrimControl(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

std::map<std::string, std::string>& TLocalization::Captions()
{
    // Built on the first call, so code that runs during static initialization can use it too.
    static std::map<std::string, std::string> captions;
    return captions;
}

int TLocalization::ParseCaptions(const std::string& text)
{
    int count = 0;
    bool inCaption = false;
    std::string name, caption;
    // Stores the caption gathered so far. It runs at each new tag and once after the loop, because
    // the last caption has no tag behind it. A repeated name overwrites the earlier caption but is
    // counted again.
    auto finish = [&] {
        if (inCaption && !name.empty() && !caption.empty()) {
            while (!caption.empty() && caption.back() == '\n') caption.pop_back();
            Captions()[ToLower(name)] = caption;
            ++count;
        }
    };

    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;

        // A comment inside a caption is left out of its text. On the last line this skips the
        // break below, but start is already past the end and stops the loop.
        if (!line.empty() && line[0] == '#') continue;
        if (StartsWithIgnoreCase(line, "[tag:")) {
            finish();
            // The search starts at 5, the length of "[tag:". "[tag: Ok ]" has its bracket at 9, so
            // four characters are cut out and trimmed to "Ok"; without a bracket the rest of the
            // line is the name.
            const size_t close = line.find(']', 5);
            name = TrimControl(line.substr(5, close == std::string::npos ? std::string::npos : close - 5));
            caption.clear();
            inCaption = true;
        } else if (inCaption) {
            caption += line + "\n";
        }
        if (last) break;
    }
    finish();
    return count;
}

int TLocalization::Load(const std::string& language)
{
    Log("Loading localization \"" + language + "\" ...");
    std::string text;
    if (!LoadText("pak::Bin\\Config\\Localization\\English\\" + language + ".ini", text)) {
        // The retry happens once at most, since a missing English file fails this test and ends in
        // the return of 0.
        if (ToLower(language) != "english") {
            Log("Failed to load localization \"" + language +
                "\", configuration file dosen't exist. Defaulting to default localization.");
            return Load("English");
        }
        Log("Failed to load default localization \"" + language + "\". Critical failure.");
        return 0;
    }
    const int count = ParseCaptions(text);
    Log("Loaded " + std::to_string(count) + " captions ...");
    return 1;
}

std::string TLocalization::GetText(const std::string& name)
{
    auto found = Captions().find(ToLower(name));
    // A blank caption is treated like a missing one, so the key shows up on screen instead of an
    // empty space.
    if (found == Captions().end() || IsBlank(found->second)) return "Invalid Key:\n" + name;
    return found->second;
}
