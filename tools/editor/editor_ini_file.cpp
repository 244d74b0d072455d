/*
 * Makes the settings class known to reflection, tying its fields to ini names such as "Game:Name"
 * and, where one is given, to a command-line switch.
 */
#include "tools/editor/editor_ini_file.h"

#include "engine/ini_classes.h"
#include "platform/reflection.h"

void RegisterEditorClasses()
{
    // A type id exists once the class is registered, so a second call ends here.
    if (TypeIdOf<TEditorINIFile>()) return;
    // Comes first because the registration below names TINIFile as the base class.
    RegisterIniClasses();
    // A new setting needs both a member in the class and a line here; the member alone is not
    // known to reflection.
    RegisterType<TEditorINIFile, TINIFile>("TEditorINIFile")
        .Field("Game_Name", &TEditorINIFile::Game_Name, {{"name", "Game:Name"}, {"cmdline", "-name"}})
        .Field("Graphics_Driver", &TEditorINIFile::Graphics_Driver, {{"name", "Graphics:Driver"}, {"cmdline", "-graphics"}})
        .Field("Audio_Driver", &TEditorINIFile::Audio_Driver, {{"name", "Audio:Driver"}, {"cmdline", "-audio"}})
        .Field("Audio_Enabled", &TEditorINIFile::Audio_Enabled, {{"name", "Audio:Enabled"}, {"cmdline", "-aenabled"}})
        .Field("Log_Enabled", &TEditorINIFile::Log_Enabled, {{"name", "Log:Enabled"}, {"cmdline", "-log"}})
        .Field("Log_File", &TEditorINIFile::Log_File, {{"name", "Log:File"}, {"cmdline", "-logfile"}})
        .Field("Tileset_URL", &TEditorINIFile::Tileset_URL, {{"name", "Tileset:URL"}})
        .Field("Game_MasterServer", &TEditorINIFile::Game_MasterServer,
               {{"name", "Game:MasterServer"}, {"cmdline", "-masterserver"}})
        .Field("Master_Hostname", &TEditorINIFile::Master_Hostname, {{"name", "Master:Hostname"}, {"cmdline", "-msthost"}})
        .Field("Master_Port", &TEditorINIFile::Master_Port, {{"name", "Master:Port"}, {"cmdline", "-mstport"}});
}
