#pragma once
// Captions of one language, read from "pak::Bin\Config\Localization\English\<language>.ini"
// into one program-wide table keyed by lower-case name. A file is lines: "#" comments,
// "[tag:name]" starting a caption, and the caption's text lines.
#include "platform/object.h"

#include <map>
#include <string>

class TLocalization : public TObject {
public:
    // 1 when a file was read (the English one when the language has none), 0 when not even
    // the English file exists.
    static int Load(const std::string& language);
    static std::string GetText(const std::string& name);
    // Adds the captions of one file's text to the table; returns how many it stored.
    static int ParseCaptions(const std::string& text);
    static std::map<std::string, std::string>& Captions();
};
