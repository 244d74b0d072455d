#include "frontend/menus/manual_join_menu_screen.h"

#include "engine/core/game_engine.h"
#include "engine/graphics/graphics_setup.h"
#include "frontend/menus/join_menu_screen.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/screen_layout.h"
#include "platform/text.h"

TManualJoinMenuScreen::TManualJoinMenuScreen()
{
    UseMenuResolution();
    const float x = ColumnX();
    AddScreenTitle(".Manual Join", this);
    AddColumnLabel("IP Address:", 48, this);
    _ipBox = TTextBoxMenuElement::Create(x, 62, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    AddColumnLabel("Port Number:", 90, this);
    _portBox = TTextBoxMenuElement::Create(x, 104, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    if (GameEngine) _portBox->Text = std::to_string(GameEngine->_configFile->Game_Port);
    AddColumnLabel("Password:", 132, this);
    _passwordBox = TTextBoxMenuElement::Create(x, 146, COLUMN_CONTROL_WIDTH, COLUMN_CONTROL_HEIGHT, this);
    _passwordBox->Masked = 1;
    _connectButton = TButtonMenuElement::Create("Connect", static_cast<float>(GraphicsWidth()) / 2 - 50, 190, 100,
                                                SCREEN_BUTTON_HEIGHT, this);
    _backButton = AddBackButton(this);
    UseWindowResolution();
}

void TManualJoinMenuScreen::Update(float amount)
{
    for (const auto& event : DrainMenuEvents()) HandleMenuEvent(event);
    TMenuScreen::Update(amount);
}

void TManualJoinMenuScreen::HandleMenuEvent(const TMenuEvent& event)
{
    if (event.Id != MENU_EVENT_ACTION) return;
    const TObject* source = event.Source.get();
    if (source == _backButton.get()) {
        std::make_shared<TJoinMenuScreen>()->Activate(0);
    } else if (source == _connectButton.get()) {
        auto server = std::make_shared<TGameInfo>();
        server->IP = _ipBox->Text;
        // Read as far as it is a number: "12a" is 12, letters alone are 0.
        server->Port = TextToInt(_portBox->Text);
        server->Password = _passwordBox->Text;
        auto join = std::make_shared<TJoinMenuScreen>();
        join->ManualJoinServer = server;
        join->Activate(0);
    }
}
