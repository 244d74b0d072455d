#pragma once
// Image and sound fields of INI files. Their loaders belong to the graphics and sound code,
// which register here, per resource class, how a value text becomes a resource and which
// path a resource was loaded from. A field whose class has no registered kind is matched
// by INI files but left unchanged. The image kind loads a value whose extension is "ini" (any
// case) with LoadINIImage and any other with LoadImage(value, -1); the sound kind loads with
// LoadSound(value, the field's "flags" metadata, 0 when absent).
#include "platform/object.h"

#include <functional>
#include <memory>
#include <string>

class TField;
class TTypeId;

struct TIniResourceKind {
    // Loads the resource a value names; null when it cannot be loaded (the loader logs why).
    // The field is passed for its metadata (a sound field's "flags").
    std::function<std::shared_ptr<TObject>(const std::string& value, const TField& field)> Load;
    // The path the resource was loaded from, written back by Save.
    std::function<std::string(const TObject& resource)> URL;
};

// className: the reflected class of the field's element (e.g. "TImage", "TSound"); a later
// registration for the same class replaces the earlier one.
void RegisterIniResourceKind(const std::string& className, TIniResourceKind kind);
// The kind for an element class or its nearest registered base; null when there is none.
const TIniResourceKind* FindIniResourceKind(const TTypeId* type);
