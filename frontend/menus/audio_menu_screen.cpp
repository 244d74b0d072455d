#include "frontend/menus/audio_menu_screen.h"

#include "engine/core/game_engine.h"
#include "engine/sound/background_music.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_settings.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/message_box_dialog.h"
#include "frontend/menus/options_menu_screen.h"
#include "frontend/menus/screen_layout.h"
#include "platform/sound/audio.h"

TAudioMenuScreen::TAudioMenuScreen()
{
    UseMenuResolution();
    const float x = ColumnX();
    AddScreenTitle(".Audio Settings", this);
    AddColumnLabel("Driver:", 48, this);
    _driverBox = TComboMenuElement::Create(x, 62, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    // The driver in use, which is "Null" also when the sound device's driver found no device;
    // once another was chosen here, that one, which the next start opens. The shipped setting
    // "audio" is the sound device's.
    const std::string configured = AudioDriverFromSetting(GameEngine ? GameEngine->_configFile->Audio_Driver : "");
    const TAudioSystem& audio = TAudioSystem::Current();
    _shownDriver = configured == audio.ChosenDriverName() ? audio.DriverName() : configured;
    for (const std::string& name : TAudioSystem::DriverNames()) {
        if (name == _shownDriver) _driverBox->SelectedIndex = static_cast<int>(_driverBox->Choices.size());
        _driverBox->AddItem(name, nullptr);
    }
    AddColumnLabel("BGM Volume:", 90, this);
    _bgmBox = TSliderMenuElement::Create(x, 104, COLUMN_CONTROL_WIDTH, COLUMN_SLIDER_HEIGHT, this);
    AddColumnLabel("SFX Volume:", 132, this);
    _sfxBox = TSliderMenuElement::Create(x, 146, COLUMN_CONTROL_WIDTH, COLUMN_SLIDER_HEIGHT, this);
    if (GameEngine) {
        _bgmBox->Value = GameEngine->_configFile->Audio_BGMVolume;
        _sfxBox->Value = GameEngine->_configFile->Audio_SFXVolume;
    }
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

void TAudioMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TAudioMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    if (event.Id != MENU_EVENT_ACTION) return;
    const TObject* source = event.Source.get();
    if (source == _backButton.get())
        std::make_shared<TOptionsMenuScreen>()->Activate(0);
    else if (source == _driverBox.get() || source == _bgmBox.get() || source == _sfxBox.get())
        UpdateSettings(0);
}

void TAudioMenuScreen::UpdateSettings(int final)
{
    if (!GameEngine) return;
    auto& config = *GameEngine->_configFile;
    const int index = _driverBox->SelectedIndex;
    if (index >= 0 && index < static_cast<int>(_driverBox->Choices.size())) {
        const std::string& chosen = _driverBox->Choices[index];
        // Only a choice made here is stored: the setting stays the player's when the driver
        // shown is the null device that stood in for a sound device that did not open.
        if (chosen != _shownDriver && final == 1) {
            TMessageBoxMenuDialog::Create("Audio driver changes will not take effect until the game has been restarted.",
                                          "Restart Required", {"Ok"}, 0);
            config.Audio_Driver = chosen;
        }
    }
    config.Audio_BGMVolume = _bgmBox->Value;
    config.Audio_SFXVolume = _sfxBox->Value;
    // Sounds and the music's own fade read the volumes from the sound settings.
    SoundSettings().BGMVolume = config.Audio_BGMVolume;
    SoundSettings().SFXVolume = config.Audio_SFXVolume;
    if (BGMChannel) BGMChannel->SetVolume(config.Audio_BGMVolume);
}

void TAudioMenuScreen::Deactivate() { UpdateSettings(1); }
