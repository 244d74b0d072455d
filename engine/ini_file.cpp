/*
 * Ties the registered fields of an object to INI lines through their "name" metadata, written as
 * "section:key". Load applies the file first and the command line second, so options override the
 * file, and records what each source gave. Save walks the same fields and writes their present
 * values, except where keptOut_ holds another value meant for the file. That substitution lets a
 * temporary or secret override work in memory without reaching the disk. Both directions throw for
 * an object whose class is not registered.
 */
#include "engine/ini_file.h"

#include "engine/app_args.h"
#include "engine/ini_lines.h"
#include "engine/ini_resource_fields.h"
#include "engine/log.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <stdexcept>
#include <unistd.h>

namespace {

// A constant field feeds its value into the file's text; no INI line sets it and Save leaves it
// out.
bool IsConstant(const TField& field)
{
    return EqualsIgnoreCase(field.Meta("isconst"), "1");
}

std::vector<const TField*> FieldsOf(const TObject& obj)
{
    const TTypeId* type = TypeIdOf(obj);
    if (!type) throw std::runtime_error("INI file of a class that is not registered.");
    return type->Fields();
}

const TIniResourceKind* ResourceKindOf(const TField& field)
{
    return field.Kind == TFieldKind::Object ? FindIniResourceKind(field.ElementType()) : nullptr;
}

std::string ValueText(const TField& field, const TObject& obj)
{
    switch (field.Kind) {
    case TFieldKind::Byte:
    case TFieldKind::Short:
    case TFieldKind::Int: return std::to_string(field.GetInt(obj));
    case TFieldKind::Long: return std::to_string(field.GetLong(obj));
    case TFieldKind::Float: return FloatToText(field.GetFloat(obj));
    case TFieldKind::Double: return DoubleToText(field.GetDouble(obj));
    default: return field.GetString(obj);
    }
}

// Stores a number or string value; gives false for kinds that take no value this way.
bool StoreValue(const TField& field, TObject& obj, const std::string& value)
{
    switch (field.Kind) {
    case TFieldKind::Byte:
    case TFieldKind::Short:
    case TFieldKind::Int: field.SetInt(obj, TextToInt(value)); return true;
    case TFieldKind::Long: field.SetLong(obj, TextToLong(value)); return true;
    case TFieldKind::Float: field.SetFloat(obj, static_cast<float>(TextToDouble(value))); return true;
    case TFieldKind::Double: field.SetDouble(obj, TextToDouble(value)); return true;
    case TFieldKind::String: field.SetString(obj, value); return true;
    // Appends, so repeated lines with one key build up the list in file order.
    case TFieldKind::StringArray: field.Ref<std::vector<std::string>>(obj).push_back(value); return true;
    default: return false;
    }
}

// Resources are loaded only for values from the file; the command line uses StoreValue directly,
// which ignores object fields.
void StoreFileValue(const TField& field, TObject& obj, const std::string& value)
{
    if (StoreValue(field, obj, value)) return;
    if (const TIniResourceKind* resource = ResourceKindOf(field)) field.SetObject(obj, resource->Load(value, field));
}

// The file's bytes: one byte per character as the format has it, unless some character
// does not fit in a byte; then UTF-8 behind a byte-order mark, which Load decodes alike.
std::string EncodeFileText(const std::string& text)
{
    // One character above 0xFF switches the whole text to UTF-8, since a file has a single
    // encoding; U+00E9 alone still fits in one byte.
    for (char32_t point : Utf8ToCodePoints(text))
        if (point > 0xFF) return "\xEF\xBB\xBF" + text;
    return NarrowToBytes(text);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, bool ownerOnly)
{
    auto stream = WriteStream(path);
    if (!stream) return false;
    // Restricted before the first byte lands, so the secret is never readable by others.
    if (ownerOnly && !RestrictToOwner(path)) return false;
    try {
        stream->WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream->Flush();
        stream->Close();
    } catch (const TStreamWriteException&) {
        return false;
    }
    return true;
}

}  // namespace

int TINIFile::Load(const std::string& url)
{
    std::string text;
    // Read before the records are cleared, so a failure leaves those of an earlier load in place.
    if (!LoadText(url, text)) throw TStreamReadException();

    DefinedFields.clear();
    GivenTexts.clear();
    keptOut_.clear();
    LoadedURL = url;
    ApplyFileText(std::move(text));
    ApplyCommandLine(AppArgs());
    return 0;
}

void TINIFile::ApplyFileText(std::string text)
{
    const std::vector<const TField*> fields = FieldsOf(*this);

    for (const TField* field : fields) {
        if (!IsConstant(*field)) continue;
        const std::string word = field->Meta("name");
        // Replaced in the raw text before parsing, so constants work in sections, keys and values
        // alike. If a constant named WIDTH holds 320, "w=WIDTH" is parsed as "w=320". Text put in
        // by one constant can be replaced again by a later one.
        if (!word.empty()) text = ReplaceAll(std::move(text), word, ValueText(*field, *this));
    }

    std::vector<std::string> names;
    names.reserve(fields.size());
    for (const TField* field : fields) names.push_back(ToLower(field->Meta("name")));

    for (const TIniLine& line : ParseIniLines(text)) {
        const std::string wanted = ToLower(line.Section) + ":" + ToLower(line.Key);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const TField& field = *fields[i];
            if (names[i] != wanted || IsConstant(field)) continue;
            // A field that ignores the file still counts as defined, and the search goes on, so
            // another field of the same name can take the value. Otherwise the first matching
            // field takes it and the search ends.
            DefinedFields.push_back(&field);
            if (!field.Meta("ignoreinfile").empty()) {
                Log("Ignoring value for '" + line.Section + ":" + line.Key + "' in INI file, due to metadata flag.");
                continue;
            }
            StoreFileValue(field, *this, line.Value);
            GivenTexts[&field].File = line.Value;
            break;
        }
    }
}

void TINIFile::ApplyCommandLine(const std::vector<std::string>& args)
{
    const std::vector<const TField*> fields = FieldsOf(*this);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string option = args[i];
        for (const TField* field : fields) {
            const std::string switchText = field->Meta("cmdline");
            // An option at the very end has no value after it and is skipped.
            if (switchText.empty() || !EqualsIgnoreCase(switchText, option) || i + 1 >= args.size()) continue;
            const std::string& value = args[++i];
            GivenTexts[field].CommandLine = value;
            if (field->Meta("secret").empty()) {
                StoreValue(*field, *this, value);
                continue;
            }
            // A secret given here stays out of the file, which keeps what it held before the
            // first override.
            const auto kept = keptOut_.find(field);
            // Taken before StoreValue overwrites the field. If the file holds "a" and the option
            // appears twice, with "b" and then "c", the second round reuses the saved "a" instead
            // of taking "b" for the file's value.
            std::string fileValue = kept != keptOut_.end() ? kept->second.Saved : ValueText(*field, *this);
            StoreValue(*field, *this, value);
            KeepOutOfFile(*field, std::move(fileValue));
        }
    }
}

// Makes Save write the file's own text for this field or, if the file gave none, the default read
// from a newly created object of the same class. Call it after the field has received its
// temporary value, because KeepOutOfFile records the present value as the one to hold back.
void TINIFile::KeepFileValue(const TField& field)
{
    const auto given = GivenTexts.find(&field);
    const bool fileGaveIt = given != GivenTexts.end() && given->second.File;
    KeepOutOfFile(field, fileGaveIt ? *given->second.File : ValueText(field, *TypeIdOf(*this)->NewObject()));
}

void TINIFile::KeepOutOfFile(const TField& field, std::string saved)
{
    keptOut_[&field] = TKeptOut{ValueText(field, *this), std::move(saved)};
}

// The substitute counts only while the field still holds the value recorded with it. With 800 in
// the file and 1024 kept out, Save writes 800; if the program later sets 1280, that is a new
// choice and 1280 is written.
std::string TINIFile::SavedValue(const TField& field) const
{
    std::string value = ValueText(field, *this);
    auto kept = keptOut_.find(&field);
    if (kept != keptOut_.end() && kept->second.Held == value) return kept->second.Saved;
    return value;
}

// Gives 1 when the file was written and 0 when writing failed, whereas Load reports an unreadable
// file by throwing.
int TINIFile::Save(const std::string& url)
{
    std::string text;
    std::string lastSection;
    bool headerWritten = false;
    bool ownerOnly = false;

    for (const TField* field : FieldsOf(*this)) {
        const std::string name = ToLower(field->Meta("name"));
        const std::size_t colon = name.find(':');
        if (name.empty() || colon == std::string::npos || IsConstant(*field)) continue;
        // One field marked secret is enough to restrict the whole file, even if its value is
        // empty.
        if (!field->Meta("secret").empty()) ownerOnly = true;

        const std::string section = Trim(std::string_view(name).substr(0, colon));
        const std::string key = Trim(std::string_view(name).substr(colon + 1));
        // A header is written whenever the section changes, so fields of one section should stand
        // together in the class; otherwise its header is repeated.
        if (section != lastSection) {
            if (headerWritten) text += "\r\n";
            text += "[" + section + "]\r\n";
            headerWritten = true;
            lastSection = section;
        }

        // One line per element, which Load appends again in the same order; an empty list writes
        // no line.
        if (field->Kind == TFieldKind::StringArray) {
            for (const std::string& element : field->Ref<std::vector<std::string>>(*this))
                text += key + "=" + element + "\r\n";
        } else if (const TIniResourceKind* resource = ResourceKindOf(*field)) {
            // A field holding no resource writes an empty value, which Load skips.
            auto held = field->GetObject(*this);
            text += key + "=" + (held ? resource->URL(*held) : std::string()) + "\r\n";
        } else {
            text += key + "=" + SavedValue(*field) + "\r\n";
        }
    }

    const std::string bytes = EncodeFileText(text);
    std::string scheme, path;
    SplitUrl(url, scheme, path);
    bool written;
    // A URL with a scheme is written in place; the temporary file and rename serve plain paths.
    if (!scheme.empty()) {
        written = WriteWholeFile(url, bytes, false);
    } else {
        // Written beside the target and renamed over it, so a crash mid-save keeps the old file;
        // named per process, since two programs started in one folder may save the same settings
        // at once.
        const std::string temporary = url + "." + std::to_string(getpid()) + ".tmp";
        written = WriteWholeFile(temporary, bytes, ownerOnly) && RenameFile(temporary, url);
        // Covers a failed write as well as a failed rename, so no partial file stays behind beside
        // the target.
        if (!written) DeleteFile(temporary);
    }
    if (!written) {
        Log("Unable to write INI file: " + url, 1);
        return 0;
    }
    return 1;
}
