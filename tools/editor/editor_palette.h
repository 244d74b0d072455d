#pragma once
// The editor's object palette and data-file tree. Every object script under "Bin\Objects"
// (extension "mc" in any letter case) is one palette entry: its global NativeObject names the
// entity class, its `internal` globals give the starting values of that class's fields.
// Every data file under "Bin" is one file entry, so placed objects can take a chosen image or
// sound. Both lists and their icon strips live in one TEditorPalette, built once by the window.
#include "platform/object.h"

#include <memory>
#include <string>
#include <vector>

class TCompiledScript;
class TEntity;
class TPixmap;
class TScriptProcess;
class TScriptThread;
class TTypeId;
class TEditorPalette;

// One data file or folder under "Bin".
class TEditorFile : public TObject {
public:
    std::string Name = "Untitled";  // with extension
    std::string Path;               // relative to the program folder, "Bin\..."
    std::weak_ptr<TEditorFile> Parent;
    int IconID = -1;
    int IsSound = 0;
    int IsImage = 0;
    bool IsFolder = false;
};

// One palette entry: an object script, or a folder of them.
class TEditorObject : public TObject {
public:
    ~TEditorObject() override;

    // Compiles the script, makes its process and thread and reads NativeObject; a script
    // that does not compile, or a class no map may hold, leaves an entry without class.
    virtual void LoadScript();
    // A new entity of the entry's class (in EntityList) with the script's starting values,
    // taking the chosen file's image or sound where the class uses one; null without class.
    virtual std::shared_ptr<TEntity> CreateObject(const TEditorFile* chosenFile);

    std::string Name = "Untitled";
    std::vector<std::shared_ptr<TEditorObject>> Children;
    std::string ScriptPath;
    const TTypeId* TypeID = nullptr;
    int IconID = -1;
    int Enabled = 0;
    std::shared_ptr<TCompiledScript> _script;
    std::shared_ptr<TScriptProcess> _scriptProcess;
    std::shared_ptr<TScriptThread> _scriptThread;
    std::string NativeObject;
    int CollisionBoxDefined = 0;
};

class TEditorPalette {
public:
    // Reads "Bin\Objects" into the palette lists (one entry per folder and script, scripts
    // compiled) and "Bin" into the file list.
    void Load();
    // Entries of the folder, appended to list and to All; folders recursively.
    void EnumObjects(const std::string& folder, std::vector<std::shared_ptr<TEditorObject>>& list);
    // File entries of the folder under parent; the number made at this level.
    int GetEditorFiles(const std::string& folder, const std::shared_ptr<TEditorFile>& parent);

    // The strips: palette icon 0 the folder, entry k (from 1) its class's image frame; file
    // icon 0 the folder, 1 the plain file, entry a (from 2) its own icon. Each icon is 16 x 16
    // pasted at (index x 20 + 2, 2).
    void CreateEditorObjectIconStrip();
    void CreateEditorFileIconStrip();

    std::vector<std::shared_ptr<TEditorObject>> AllObjects;  // every entry, in the order made
    std::vector<std::shared_ptr<TEditorObject>> TopObjects;  // the entries of "Bin\Objects"
    std::vector<std::shared_ptr<TEditorFile>> AllFiles;
    std::shared_ptr<TPixmap> ObjectIconStrip;
    std::shared_ptr<TPixmap> FileIconStrip;
};

// The icon cells of the strips.
constexpr int EDITOR_ICON_CELL = 20;
constexpr int EDITOR_ICON_SIZE = 16;
