#pragma once
// The map editor mode: one TMapEditor owns the editor's settings, its main window and the
// map being edited; everything else of the editor reaches them through MapEditor.
#include "platform/object.h"

#include <memory>
#include <string>

class TEditorINIFile;
class TEditorWindow;
class TEntity;
class TMap;

class TMapEditor : public TObject {
public:
    TMapEditor();
    ~TMapEditor() override;

    // Initialize, MainLoop, Cleanup.
    virtual void Run();
    // The main window's loop; an exception out of the window ends only the loop.
    virtual void MainLoop();
    virtual void SaveConfig();
    virtual std::string LoadConfig(const std::string& path);
    // Saves the settings and closes the log; runs again at exit, harmlessly.
    virtual void Cleanup();
    // The profile folder, made (with its "cfg" folder) when missing.
    virtual std::string GetProfileDir();
    // Settings file (its master port checked), log, title, random seed, graphics driver, audio.
    virtual void Initialize();

    std::shared_ptr<TEditorINIFile> _configFile;
    std::shared_ptr<TEditorWindow> _window;
    std::shared_ptr<TMap> _map;
    std::string _configURL = "cfg/auto.ini";
    // Why the settings' master port was refused at start, which leaves the mod builder without
    // a master to reach; empty when it is a port.
    std::string _masterPortRefusal;
};

// The running editor; null in game mode.
extern std::shared_ptr<TMapEditor> MapEditor;

// The program's editor mode: makes MapEditor and runs it.
void RunMapEditor();
// The entity selected in object mode; null in the other modes and without an editor.
std::shared_ptr<TEntity> EditorSelectedObject();
