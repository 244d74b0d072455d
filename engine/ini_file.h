#pragma once
// Base of every object stored as INI text. A subclass declares one reflected field per key
// and binds it with metadata; this class reads and writes the text by walking those fields.
//   name          "Section:Key" (compared without case); for an isconst field, the word
//   cmdline       the field's command-line switch, e.g. "-port"
//   isconst       "1": the field's value replaces every occurrence of its name in the text
//   ignoreinfile  non-empty: a file value is not taken (the command line still sets it)
//   flags         for a sound field: the loader's flags
//   secret        non-empty: files holding the field are readable by their owner only, and
//                 a value that came only from the command line is not written back
#include "platform/object.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class TField;

class TINIFile : public TObject {
public:
    // Fields that the last Load's file set, in file order, once per matching line.
    std::vector<const TField*> DefinedFields;
    // The texts the last Load gave each field it set, as written: the file's (its last line
    // for the field) and the command line's (its last switch, taken after the file).
    struct TGivenTexts {
        std::optional<std::string> File;
        std::optional<std::string> CommandLine;
    };
    std::map<const TField*, TGivenTexts> GivenTexts;
    // The file the last Load read.
    std::string LoadedURL;

    // Writes every field with a sectioned name. Returns 1, or 0 (with an error logged) when
    // the file cannot be written; the old file stays intact then.
    virtual int Save(const std::string& url);
    // Reads the file, then applies the command line (AppArgs). An unreadable file raises
    // TStreamReadException and changes nothing. Returns 0.
    virtual int Load(const std::string& url);
    // Keeps the field's present value, one refused this run, out of the file: while the field
    // holds it, Save writes what the last Load's file held for it (a refused text of the file's
    // own too, for the player to change there), else the field's default. A later Load forgets
    // it.
    void KeepFileValue(const TField& field);
    // The text Save writes for a field of a number or string kind.
    std::string SavedValue(const TField& field) const;

private:
    // While the field holds its present value, Save writes saved in its place.
    void KeepOutOfFile(const TField& field, std::string saved);
    void ApplyFileText(std::string text);
    void ApplyCommandLine(const std::vector<std::string>& args);

    // Per field kept out of the file: the value it held then, and what Save writes instead.
    struct TKeptOut {
        std::string Held;
        std::string Saved;
    };
    std::map<const TField*, TKeptOut> keptOut_;
};
