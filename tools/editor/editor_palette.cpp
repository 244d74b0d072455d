/*
 * Builds the palette of placeable objects and the list of data files, and turns a palette entry
 * into an entity. Load walks both folders, compiles each object script as its entry is made, and
 * then has the icon strips drawn, which number the entries and mark files as image or sound.
 * CreateObject later runs the entry's kept script thread again, copies the script's internal
 * globals into fields of the same name, and applies the chosen file last. The lists must not be
 * reordered after the strips are drawn, since icon numbers follow list positions.
 */
#include "tools/editor/editor_palette.h"

#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/sound/sound.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "platform/text.h"
#include "script/compiler.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"
#include "world/entity.h"
#include "world/map_format.h"
#include "world/objects/sound_source.h"

#include <algorithm>
#include <exception>

namespace {

constexpr const char* OBJECTS_FOLDER = "Bin\\Objects";

// Classes that take the image chosen in the file tree.
bool TakesChosenImage(const std::string& lowerClass)
{
    // The names are in lower case, so the caller lowers the class name first. A class missing here
    // ignores the chosen image.
    for (const char* name : {"tdecal", "tdestroyable", "tparallaxoverlay", "tdoor", "thumanbarricade"})
        if (lowerClass == name) return true;
    return false;
}

// Writes one script value into a field by the value's kind; false when the value did not fit.
bool SetFieldFromScript(const TField& field, TObject& object, const TScriptValue& value)
{
    // The script value's kind picks the setter, not the field's kind.
    switch (value.Kind()) {
    case TDataType::Float: field.SetDouble(object, value.Float()); return true;
    case TDataType::Int: field.SetInt(object, value.Int()); return true;
    case TDataType::String: field.SetString(object, std::string(value.Text())); return true;
    case TDataType::Object: return field.SetObject(object, value.ToObject());
    // Null empties an object field. A field of another kind keeps its value, and that still counts
    // as a fit, so nothing is logged.
    case TDataType::Null:
        if (field.Kind == TFieldKind::Object) return field.SetObject(object, nullptr);
        return true;
    default: return true;
    }
}

}  // namespace

// The process is ended through the virtual machine here in the body, while the shared pointer
// still holds it; members are released after this.
TEditorObject::~TEditorObject()
{
    if (_scriptProcess) TVirtualMachine::DestroyProcess(_scriptProcess.get());
}

// Each failure is logged and leaves the entry in the palette. What remains null (_script,
// _scriptThread or TypeID) shows how far it got, and CreateObject tests all three.
void TEditorObject::LoadScript()
{
    Log("Compiling object script '" + ScriptPath + "'.", 3);
    const int64_t start = MilliSecs();
    _script = TCompiler::Compile(ScriptPath);
    if (!_script) {
        Log("Unable to compile object script '" + ScriptPath + "'.", 1);
        Log(TCompiler::GetError(), 1);
    } else {
        try {
            _scriptProcess = TVirtualMachine::CreateProcess(_script);
            _scriptThread = _scriptProcess->CreateThread();
        } catch (const std::exception& error) {
            Log("Object script '" + ScriptPath + "' failed while it started: " + error.what(), 1);
            _scriptProcess.reset();
            _scriptThread.reset();
        }
    }
    Log("Finished compiling in " + std::to_string(MilliSecs() - start) + "ms.", 3);
    // Without a thread there are no globals to read, so the entry keeps its null TypeID.
    if (!_scriptThread) return;
    NativeObject = _scriptThread->GetVariableString("NativeObject");
    if (NativeObject.empty()) return;
    const TTypeId* type = TTypeId::ForName(NativeObject);
    // Only what a map file may hold can be placed: anything else could not be saved or loaded.
    if (IsMapEntityClass(type))
        TypeID = type;
    else
        Log("Object script '" + ScriptPath + "' names '" + NativeObject + "', which is no class a map can hold.", 1);
}

// Gives null for folders, failed scripts and entries without a class. The values are laid on in
// order, later ones winning: the class's own defaults, the script's globals, the chosen file, and
// last a size for an empty box.
std::shared_ptr<TEntity> TEditorObject::CreateObject(const TEditorFile* chosenFile)
{
    if (!TypeID || !_scriptThread || !_script) return nullptr;
    auto entity = CreateEntity(TypeID);
    if (!entity) return nullptr;

    // Every object starts from the script's initial values, whatever ran in it since.
    try {
        // A script error here is logged, not passed on: the entity is still made, with whatever
        // the globals hold at that point.
        _scriptThread->Invoke("$_GLOBAL", 0);
    } catch (const std::exception& error) {
        Log("Object script '" + ScriptPath + "' failed: " + error.what(), 1);
    }
    // Globals not declared internal are passed over, so a script can keep variables of its own
    // that do not reach the entity.
    for (const auto& symbol : _script->_symbols) {
        if (symbol->Kind() != TSymbolKind::Variable) continue;
        const auto& variable = static_cast<const TVariableSymbol&>(*symbol);
        if (!variable.IsInternal || variable.VariableType != TVariableType::Global) continue;
        // Any internal global with this text in its name sets the flag, in any letter case and
        // whatever its value: "CollisionBoxWidth" is enough.
        if (ToLower(variable.Identifier).find("collisionbox") != std::string::npos) CollisionBoxDefined = 1;
        const TScriptValue& value = _scriptThread->ResolveStackIndex(variable.StackIndex);
        // Names match without regard to case, so a global "frame" fills a field "Frame". A global
        // that matches no field is ignored without a message.
        for (const TField* field : TypeID->Fields()) {
            if (!EqualsIgnoreCase(field->Name, variable.Identifier)) continue;
            if (!SetFieldFromScript(*field, *entity, value))
                Log("Object script '" + ScriptPath + "': '" + variable.Identifier + "' holds an object of another class; " +
                        "the field keeps its value.",
                    2);
        }
    }

    // The file chosen in the tree comes last, so it wins over the script's own image or sound.
    const std::string lowerClass = ToLower(TypeID->Name());
    if (chosenFile && !chosenFile->IsFolder) {
        const std::string url = "pak::" + chosenFile->Path;
        const bool isINI = EqualsIgnoreCase(ExtractExt(chosenFile->Path), "ini");
        // An INI is tried even when it was not marked as an image, which is the case when no PNG
        // of the same name lies beside it.
        if (TakesChosenImage(lowerClass) && (chosenFile->IsImage || isINI))
            entity->Image = isINI ? LoadINIImage(url) : LoadImage(url, -1);
        if (lowerClass == "tsoundsource" && chosenFile->IsSound) {
            if (auto* source = dynamic_cast<TSoundSource*>(entity.get())) {
                source->_soundPath = url;
                source->_sound = LoadSound(url, 0);
            }
        }
    }

    // An empty box gets the size a map load would give it (16 x 16 without an image), so a
    // placed object saves as it loads again.
    if (entity->BoundingBoxWidth == 0 || entity->BoundingBoxHeight == 0) {
        // One zero side is enough to replace both: with a 32 x 48 image, a box of 0 x 40 becomes
        // 32 x 48.
        entity->BoundingBoxWidth = entity->Image ? entity->Image->Width : 16;
        entity->BoundingBoxHeight = entity->Image ? entity->Image->Height : 16;
    }
    return entity;
}

// Each strip is drawn right after its list is filled, because it takes its width from the list and
// writes the entries' icon numbers. The object strip also creates and disposes an entity for each
// entry that has a class, so the entity classes must be registered before this runs.
void TEditorPalette::Load()
{
    AllObjects.clear();
    TopObjects.clear();
    AllFiles.clear();
    EnumObjects(OBJECTS_FOLDER, TopObjects);
    CreateEditorObjectIconStrip();
    GetEditorFiles("Bin", nullptr);
    CreateEditorFileIconStrip();
}

// Each entry goes into two lists: AllObjects holds the whole tree flat, and list holds just this
// level, which is TopObjects or a folder's Children. Both share the same entry object.
void TEditorPalette::EnumObjects(const std::string& folder, std::vector<std::shared_ptr<TEditorObject>>& list)
{
    for (const std::string& name : ReadDir(folder)) {
        const std::string path = folder + "\\" + name;
        const int type = FileType(path);
        const bool script = type == FILETYPE_FILE && ToLower(ExtractExt(name)) == "mc";
        if (type != FILETYPE_DIR && !script) continue;
        auto entry = std::make_shared<TEditorObject>();
        entry->ScriptPath = "pak::" + path;
        entry->Name = StripExt(name);
        // Added before the folder is entered, so a folder stands ahead of its contents in
        // AllObjects.
        AllObjects.push_back(entry);
        list.push_back(entry);
        if (type == FILETYPE_DIR) {
            EnumObjects(path, entry->Children);
        } else {
            entry->LoadScript();
            // Set whether or not the script compiled: a broken script gets its own, blank, icon
            // cell instead of the folder icon, and placing it gives null.
            entry->Enabled = 1;
        }
    }
}

// Fills AllFiles with the whole tree, but the count leaves out nested entries: a folder with two
// files and a subfolder of five returns 3.
int TEditorPalette::GetEditorFiles(const std::string& folder, const std::shared_ptr<TEditorFile>& parent)
{
    int made = 0;
    for (const std::string& name : ReadDir(folder)) {
        // The version control folder holds no game data.
        if (name == ".svn") continue;
        const std::string path = folder + "\\" + name;
        // A picture with an image INI of the same name is listed through the INI.
        if (ToLower(ExtractExt(name)) == "png" && FileType(StripExt(path) + ".ini") == FILETYPE_FILE) continue;
        auto entry = std::make_shared<TEditorFile>();
        entry->Name = name;
        entry->Path = path;
        entry->Parent = parent;
        entry->IsFolder = FileType(path) == FILETYPE_DIR;
        AllFiles.push_back(entry);
        ++made;
        if (entry->IsFolder) GetEditorFiles(path, entry);
    }
    return made;
}
