/*
 * Brings the editor up, runs its window and shuts it down. RunMapEditor publishes the editor in
 * the global MapEditor before calling Run, so code reached from the window can already find it.
 * Initialize must come first because the log, title and audio all read the loaded settings.
 * MainLoop keeps exceptions derived from std::exception from leaving it, so Cleanup still saves
 * the settings after such a failure.
 */
#include "tools/editor/map_editor.h"

#include "engine/app_args.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/log.h"
#include "engine/port_setting.h"
#include "engine/sound/sound.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/random.h"
#include "tools/editor/editor_ini_file.h"
#include "tools/editor/editor_window.h"
#include "world/map_functions.h"

#include <stdexcept>

std::shared_ptr<TMapEditor> MapEditor;

TMapEditor::TMapEditor() : _configFile(std::make_shared<TEditorINIFile>()), _map(CreateMap()) {}

TMapEditor::~TMapEditor() = default;

void TMapEditor::Run()
{
    Initialize();
    MainLoop();
    Cleanup();
}

void TMapEditor::MainLoop()
{
    Log("Beginning main loop.", 3);
    try {
        // Construction sits inside the try as well, so a window that fails to build ends the loop
        // in the same way. _window stays null until the constructor has returned.
        _window = std::make_shared<TEditorWindow>(*this);
        _window->ShowDialog();
    } catch (const std::exception& e) {
        _window.reset();
        Log(std::string("An exception (") + e.what() + ") was caught in the main loop and the main loop was terminated.",
            3);
        return;
    }
    _window.reset();
    Log("Main loop exited successfully.", 3);
}

void TMapEditor::SaveConfig() { _configFile->Save(_configURL); }

std::string TMapEditor::LoadConfig(const std::string& path)
{
    _configFile->Load(path);
    // Remembered only after Load returns, so SaveConfig writes back to the file last loaded.
    _configURL = path;
    return path;
}

void TMapEditor::Cleanup()
{
    Log("Cleaning up game engine.", 3);
    SaveConfig();
    DeinitializeLog();
}

std::string TMapEditor::GetProfileDir()
{
    const std::string folder = AppDataDir() + "/Drovask";
    // The type is checked again after CreateDir to detect failure. A failure is only logged, and
    // the path is returned regardless.
    if (FileType(folder) != FILETYPE_DIR) {
        CreateDir(folder, true);
        if (FileType(folder) != FILETYPE_DIR) Log("Failed to create new profile directory: " + folder, 0);
    }
    const std::string config = folder + "/cfg";
    if (FileType(config) != FILETYPE_DIR) {
        CreateDir(config);
        if (FileType(config) != FILETYPE_DIR) Log("Failed to create new profile config directory: " + config, 0);
    }
    return folder;
}

void TMapEditor::Initialize()
{
    const std::string name = ExecutableName();
    const std::string settings = GetProfileDir() + "/cfg/" + name + ".editor.ini";
    // The default is copied only when the profile has no settings file, so saved settings survive
    // later starts.
    if (FileType(settings) == FILETYPE_NONE) CopyFile("cfg/" + name + ".editor.ini", settings);
    if (FileType(settings) == FILETYPE_NONE)
        Log("Failed to copy default configuration file to profile directory: " + settings, 0);
    LoadConfig(settings);
    _masterPortRefusal = RefusePortSetting(*_configFile, "Master_Port");
    if (_configFile->Log_Enabled == 1) InitializeLog(_configFile->Log_File);
    ApplicationTitle() = _configFile->Game_Name;
    SeedRnd(static_cast<int32_t>(MilliSecs()));
    // The canvases always draw through OpenGL; the configured driver name is only carried.
    GraphicsDriverName = "opengl";
    // CreateAudio is called only when audio is enabled. A result of 0 is logged and start-up
    // continues.
    if (_configFile->Audio_Enabled == 1 && CreateAudio(_configFile->Audio_Driver) == 0)
        Log("Unable to initialize audio driver. Audio driver is not supported on this computer.", 0);
}

void RunMapEditor()
{
    RegisterEditorClasses();
    MapEditor = std::make_shared<TMapEditor>();
    MapEditor->Run();
}

std::shared_ptr<TEntity> EditorSelectedObject()
{
    // The window is null before MainLoop builds it and after it ends, so both pointers are tested
    // before the mode is read.
    if (!MapEditor || !MapEditor->_window || MapEditor->_window->_editMode != EDIT_MODE_OBJECT) return nullptr;
    return MapEditor->_window->_selectedObject;
}
