// Every menu screen and dialog, as a player sees it in a 640 x 480 and an 800 x 600 window:
// drawn through the recording device with the shipped fonts and pictures, each element on
// its own, then compared. Nothing may leave the window or be cut by its clip, a control's
// text stays inside the control, a list's cells stay inside their columns, every character
// draws ink, no two elements overlap (a frame may hold the labels it was made for), a
// dialog's choices stand clear of its message, what lies behind a dialog does not show
// through its text, and the menu cursor stays in the window and off every text wherever
// the focus is.
#include "engine/console/console.h"
#include "engine/states/main_menu_state.h"
#include "frontend/menus/achievements_menu_screen.h"
#include "frontend/menus/audio_menu_screen.h"
#include "frontend/menus/credits_menu_screen.h"
#include "frontend/menus/game_menu_screen.h"
#include "frontend/menus/graphics_menu_screen.h"
#include "frontend/menus/host_menu_screen.h"
#include "frontend/menus/irc_menu_screen.h"
#include "frontend/menus/join_menu_screen.h"
#include "frontend/menus/key_binding_menu_screen.h"
#include "frontend/menus/loadout_menu_screen.h"
#include "frontend/menus/manual_join_menu_screen.h"
#include "frontend/menus/menu_canvas.h"
#include "frontend/menus/menu_check_box.h"
#include "frontend/menus/menu_combo.h"
#include "frontend/menus/menu_list.h"
#include "frontend/menus/menu_progress.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/menu_slider.h"
#include "frontend/menus/menu_tabber.h"
#include "frontend/menus/menu_text_box.h"
#include "frontend/menus/message_box_dialog.h"
#include "frontend/menus/options_menu_screen.h"
#include "frontend/menus/select_item_menu_screen.h"
#include "frontend/menus/shop_menu_screen.h"
#include "frontend/menus/start_menu_screen.h"
#include "frontend/menus/stats_menu_screen.h"
#include "frontend/menus/sub_menu_screen.h"
#include "frontend/menus/vote_menu_screens.h"
#include "frontend/profile/profile_classes.h"
#include "frontend/profile/profile_slots.h"
#include "game_menus_test_support.h"
#include "menu_layout_measure.h"
#include "world/items/item_lists.h"
#include "world/items/item_services.h"
#include "world/weapons/weapon_classes.h"

#include <regex>
#include <sstream>

namespace {

struct TWindowSize {
    int Width, Height;
};
constexpr TWindowSize LAYOUT_WINDOWS[] = {{640, 480}, {800, 600}};
// The least space between two texts on one line, as a list's cells keep.
constexpr float TEXT_GAP = 5;
// A list's rows and header lie this far inside its panel.
constexpr float LIST_MARGIN = 8;
// The thickest filled rectangle that counts as a line.
constexpr float THIN_LINE = 2;
// How much of a text behind a dialog may show through the dialog's own text.
constexpr float MOST_SHOW_THROUGH = 0.1f;

// What an element is called in a fault: its class and its text.
std::string NameOf(const TMenuElement& element)
{
    std::string kind = typeid(element).name();
    kind.erase(0, kind.find_first_not_of("0123456789"));
    std::string text;
    if (auto* e = dynamic_cast<const TButtonMenuElement*>(&element)) text = e->Text;
    if (auto* e = dynamic_cast<const TTextMenuElement*>(&element)) text = e->Text;
    if (auto* e = dynamic_cast<const TCheckBoxMenuElement*>(&element)) text = e->Text;
    if (auto* e = dynamic_cast<const TTextBoxMenuElement*>(&element)) text = e->Text;
    return kind + " \"" + text.substr(0, 40) + "\" at " + BoxOf(element.X, element.Y, element.Width, element.Height).Describe();
}

// Elements that draw their text inside their own rectangle.
bool FramesItsText(const TMenuElement& element)
{
    return dynamic_cast<const TButtonMenuElement*>(&element) || dynamic_cast<const TTextBoxMenuElement*>(&element) ||
           dynamic_cast<const TComboMenuElement*>(&element) || dynamic_cast<const TTextBlockMenuElement*>(&element) ||
           dynamic_cast<const TListMenuElement*>(&element) || dynamic_cast<const TCanvasMenuElement*>(&element) ||
           dynamic_cast<const TProgressMenuElement*>(&element) || dynamic_cast<const TCheckBoxMenuElement*>(&element) ||
           dynamic_cast<const TTabberMenuElement*>(&element);
}

// A frame that labels are laid on: a canvas, rectangle or picture nobody focuses.
bool IsBackdrop(const TMenuElement& element)
{
    return element.CanFocus == 0 &&
           (dynamic_cast<const TCanvasMenuElement*>(&element) || dynamic_cast<const TRectMenuElement*>(&element) ||
            dynamic_cast<const TImageMenuElement*>(&element));
}

struct TMeasuredElement {
    const TMenuElement* Element;
    std::string Name;
    TDrawing Drawing;
    TLayoutBox Bounds;
};

class MenuLayoutTest : public TGameMenusTest {
protected:
    void SetUp() override
    {
        TGameMenusTest::SetUp();
        // The game's driver: the virtual resolution reaches the device, as in the window.
        savedDriver_ = GraphicsDriverName;
        GraphicsDriverName = "opengl";
        RegisterWeaponClasses();
        RegisterProfileClasses();
        static std::shared_ptr<TPakFile> content;
        MountContentFolders(content, {"Bin/Config/Items", "Bin/Graphics/Items", "Bin/Graphics/Menus/Main",
                                      "Bin/Graphics/HUD", "Bin/Graphics/Achievements"});
        // The fonts the game draws with beside the menu's: item rows write names with the
        // console's and descriptions with the menu's, achievement cards with the engine's own.
        if (!TConsole::_font) {
            TConsole::_font = LoadFont("pak::Bin\\Fonts\\Console\\font.ini");
            madeConsoleFont_ = true;
        }
        ItemServices().MenuFont = [] { return MenuMedia().Font; };
        GameEngine->_defaultFont = LoadFont("pak::bin\\fonts\\general.ini");
        if (!TMainMenuState::MainMenuTitleImage) TMainMenuState::LoadMedia();
        ItemList.Clear();
        LoadItemDefinitions();
        EngineProfile() = std::make_shared<TProfile>();
        EngineProfile()->AutoSaveLocation = (dir_.Path() / "profile.dvp").string();
        GameEngine->_configFile->Profile_Username = "Bob";
        ShipMaps({"start.map", "wave.map"});
        SetDisplayModeLister([] { return std::vector<TDisplayMode>{{1024, 768, 24, 60}}; });
    }
    void TearDown() override
    {
        SetDisplayModeLister(nullptr);
        ItemServices().MenuFont = nullptr;
        ItemList.Clear();
        if (madeConsoleFont_) TConsole::_font.reset();
        GraphicsDriverName = savedDriver_;
        TGameMenusTest::TearDown();
    }

    // The window the menus are scaled into; the menus keep their virtual 320 x 240.
    void UseWindow(const TWindowSize& window)
    {
        graphics_ = std::make_shared<TRecordingGraphics>(window.Width, window.Height);
        SetCurrentGraphics(graphics_);
        GameEngine->_configFile->Graphics_Width = window.Width;
        GameEngine->_configFile->Graphics_Height = window.Height;
        WindowWidth = window.Width, WindowHeight = window.Height;
        EmulateResolution(320, 240, 0);
    }

    // The whole menu as a frame draws it; read back in the menu's resolution, as the rest.
    static void RenderMenu()
    {
        TMenuScreen::RenderActive();
        UseMenuResolution();
    }

    TDrawing Recorded()
    {
        TLayoutReader reader({MenuMedia().Font.get(), TConsole::_font.get(), GameEngine->_defaultFont.get()});
        return reader.Read(*graphics_);
    }

    std::vector<TMeasuredElement> MeasureElements(TMenuScreen& screen)
    {
        std::vector<TMeasuredElement> measured;
        for (const auto& element : screen.Elements.ToVector()) {
            graphics_->Calls.clear();
            element->RenderInternal(1);
            TDrawing drawing = Recorded();
            measured.push_back({element.get(), NameOf(*element), drawing, drawing.Bounds()});
        }
        return measured;
    }

    // Faults of what one element drew: outside the window, cut by its clip, text outside its box.
    static void CheckDrawing(const std::string& name, const TDrawing& drawing, const TLayoutBox* box,
                             std::vector<std::string>& faults)
    {
        const TLayoutBox window = BoxOf(0, 0, 320, 240);
        for (const auto& text : drawing.Texts) {
            const std::string what = name + ": text \"" + text.Text + "\" " + text.Box.Describe();
            if (!text.Box.Clipped(text.Clip).Inside(window)) faults.push_back(what + " leaves the window");
            if (!text.Box.Inside(text.Clip)) faults.push_back(what + " is cut off by its clip " + text.Clip.Describe());
            if (box && !text.Box.Inside(*box)) faults.push_back(what + " does not fit its box");
            if (!text.Inkless.empty()) faults.push_back(what + " draws \"" + text.Inkless + "\" as nothing");
        }
        // Texts side by side on a line keep the gap a list keeps between its columns.
        for (std::size_t a = 0; a < drawing.Texts.size(); ++a) {
            for (std::size_t b = a + 1; b < drawing.Texts.size(); ++b) {
                const TLayoutBox& left = drawing.Texts[a].Box;
                const TLayoutBox& right = drawing.Texts[b].Box;
                const bool sameLine = std::min(left.Y1, right.Y1) > std::max(left.Y0, right.Y0);
                const float gap = std::max(left.X0, right.X0) - std::min(left.X1, right.X1);
                if (sameLine && gap < TEXT_GAP)
                    faults.push_back(name + ": text \"" + drawing.Texts[a].Text + "\" runs into \"" +
                                     drawing.Texts[b].Text + "\"");
            }
        }
        for (const auto& picture : drawing.Pictures) {
            if (!picture.Box.Clipped(picture.Clip).Inside(window))
                faults.push_back(name + ": a picture " + picture.Box.Describe() + " leaves the window");
            for (const auto& text : drawing.Texts)
                if (StrikesThrough(picture, text.Box))
                    faults.push_back(name + ": a line " + picture.Box.Describe() + " runs through the text \"" + text.Text +
                                     "\" " + text.Box.Describe());
        }
    }

    // A line (a filled rectangle at most THIN_LINE thick: a rule, a frame's edge) that passes
    // through a text's ink, not along its edge.
    static bool StrikesThrough(const TDrawnPicture& line, const TLayoutBox& text)
    {
        const TLayoutBox& b = line.Box;
        if (line.Image || !b.Overlaps(text)) return false;
        const bool across = b.Y1 - b.Y0 <= THIN_LINE && text.Y0 < b.Y0 - 0.5f && text.Y1 > b.Y1 + 0.5f;
        const bool down = b.X1 - b.X0 <= THIN_LINE && text.X0 < b.X0 - 0.5f && text.X1 > b.X1 + 0.5f;
        return across || down;
    }

    std::vector<std::string> ScreenFaults(TMenuScreen& screen)
    {
        std::vector<std::string> faults;
        const auto measured = MeasureElements(screen);
        for (const auto& element : measured) {
            const TLayoutBox box = BoxOf(element.Element->X, element.Element->Y, element.Element->Width,
                                         element.Element->Height);
            CheckDrawing(element.Name, element.Drawing, FramesItsText(*element.Element) ? &box : nullptr, faults);
            if (auto* list = dynamic_cast<const TListMenuElement*>(element.Element))
                CheckColumns(element.Name, *list, element.Drawing, faults);
        }
        for (std::size_t a = 0; a < measured.size(); ++a) {
            for (std::size_t b = a + 1; b < measured.size(); ++b) {
                const auto& first = measured[a];
                const auto& second = measured[b];
                if (!first.Bounds.Overlaps(second.Bounds)) continue;
                if (Holds(first, second) || Holds(second, first)) continue;
                // The logo's shadow lies under the logo.
                if (dynamic_cast<const TImageMenuElement*>(first.Element) &&
                    dynamic_cast<const TImageMenuElement*>(second.Element))
                    continue;
                faults.push_back(first.Name + " drawn " + first.Bounds.Describe() + " overlaps " + second.Name +
                                 " drawn " + second.Bounds.Describe());
            }
        }
        return faults;
    }

    // Each text a list drew, its header's included, lies inside the column it starts in, short
    // of the gap before the next one.
    static void CheckColumns(const std::string& name, const TListMenuElement& list, const TDrawing& drawing,
                             std::vector<std::string>& faults)
    {
        if (list.ColumnWidths.empty()) return;
        const float x = list.X + LIST_MARGIN, w = list.Width - 2 * LIST_MARGIN;
        for (const auto& text : drawing.Texts) {
            float start = x, end = x;
            for (float before = 0; const float width : list.ColumnWidths) {
                if (x + w * before > text.Box.X0 + 0.5f) break;
                start = x + w * before, end = start + width * w - TEXT_GAP;
                before += width;
            }
            if (!text.Box.Inside({start, text.Box.Y0, end, text.Box.Y1}))
                faults.push_back(name + ": text \"" + text.Text + "\" " + text.Box.Describe() + " runs past its column " +
                                 BoxOf(start, text.Box.Y0, end - start, text.Box.Y1 - text.Box.Y0).Describe());
        }
    }

    static bool Holds(const TMeasuredElement& frame, const TMeasuredElement& inside)
    {
        return IsBackdrop(*frame.Element) &&
               inside.Bounds.Inside(BoxOf(frame.Element->X, frame.Element->Y, frame.Element->Width, frame.Element->Height));
    }

    // The cursor beside each focusable element (each tab of a tab row), at both ends of its
    // idle swing.
    std::vector<std::string> CursorFaults(TMenuScreen& screen)
    {
        std::vector<std::string> faults;
        for (const auto& element : screen.Elements.ToVector()) {
            if (element->CanFocus == 0) continue;
            TMenuScreen::FocusElement(element);
            auto tabber = std::dynamic_pointer_cast<TTabberMenuElement>(element);
            const int places = tabber ? static_cast<int>(tabber->Tabs.size()) : 1;
            for (int place = 0; place < places; ++place) {
                std::string where = "beside " + NameOf(*element);
                if (tabber) {
                    tabber->SelectedIndex = place;
                    tabber->Focus();
                    where += " at its tab \"" + tabber->Tabs[place] + "\"";
                }
                TMenuScreen::CursorX = TMenuScreen::CursorTargetX;
                TMenuScreen::CursorY = TMenuScreen::CursorTargetY;
                TMenuScreen::CursorGliding = 0;
                for (float swing : {0.0f, -12.0f}) {
                    TMenuScreen::CursorBobOffset = swing;
                    graphics_->Calls.clear();
                    RenderMenu();
                    CheckCursor(where, Recorded(), faults);
                }
            }
        }
        return faults;
    }

    // The cursor in a drawing of the whole menu: inside the window and over no text.
    static void CheckCursor(const std::string& where, const TDrawing& drawing, std::vector<std::string>& faults)
    {
        const TPlatformImage* cursor = MenuMedia().Cursor->_image.get();
        for (const auto& picture : drawing.Pictures) {
            if (picture.Image != cursor) continue;
            const std::string name = "the cursor " + picture.Box.Describe() + " " + where;
            if (!picture.Box.Inside(BoxOf(0, 0, 320, 240))) faults.push_back(name + " leaves the window");
            for (const auto& text : drawing.Texts)
                if (picture.Box.Overlaps(text.Box.Clipped(text.Clip)))
                    faults.push_back(name + " covers \"" + text.Text + "\" " + text.Box.Describe());
        }
    }

    // The open dialog over its screen, as the window shows it: a text of the screen under a
    // text of the dialog is hidden or dimmed by what was laid between them, and the cursor at
    // the choice covers no text, at either end of its swing.
    std::vector<std::string> BackdropFaults()
    {
        std::vector<std::string> faults;
        auto dialog = std::dynamic_pointer_cast<TMessageBoxMenuDialog>(TMenuScreen::ActiveDialog);
        if (!dialog) return {"no dialog is open"};
        const std::string name = "dialog \"" + dialog->Text.substr(0, 40) + "\"";
        // The dialog's first piece of panel, drawn alone, marks where it starts in the whole:
        // the screen's panels may use the same picture.
        graphics_->Calls.clear();
        dialog->Render(1, 0, 0, 0, 0);
        const TPlatformImage* border = dialog->BorderImage->_image.get();
        TLayoutBox firstPiece;
        for (const auto& picture : Recorded().Pictures)
            if (picture.Image == border) {
                firstPiece = picture.Box;
                break;
            }
        for (float swing : {0.0f, -12.0f}) {
            TMenuScreen::CursorX = TMenuScreen::CursorTargetX;
            TMenuScreen::CursorY = TMenuScreen::CursorTargetY;
            TMenuScreen::CursorBobOffset = swing;
            graphics_->Calls.clear();
            RenderMenu();
            const TDrawing drawing = Recorded();
            CheckCursor("at the choice of " + name, drawing, faults);
            if (swing != 0) continue;
            std::size_t dialogStart = graphics_->Calls.size();
            for (const auto& picture : drawing.Pictures)
                if (picture.Image == border && picture.Box.Inside(firstPiece) && firstPiece.Inside(picture.Box))
                    dialogStart = std::min(dialogStart, picture.Order);
            for (const auto& behind : drawing.Texts) {
                if (behind.Order > dialogStart) continue;
                for (const auto& text : drawing.Texts) {
                    const TLayoutBox both = text.Box.Clipped(behind.Box.Clipped(behind.Clip));
                    if (text.Order < dialogStart || !text.Box.Overlaps(behind.Box.Clipped(behind.Clip))) continue;
                    float showing = 1;
                    for (const auto& picture : drawing.Pictures)
                        if (picture.Order > behind.Order && picture.Order < text.Order &&
                            both.Inside(picture.Box.Clipped(picture.Clip)))
                            showing *= 1 - picture.Opacity;
                    if (showing > MOST_SHOW_THROUGH)
                        faults.push_back(name + ": \"" + behind.Text + "\" behind it shows through \"" + text.Text +
                                         "\" at " + std::to_string(static_cast<int>(showing * 100)) + "%");
                }
            }
        }
        return faults;
    }

    // The open dialog: inside the window, its texts inside its box, none over another, the
    // text box clear of every text, the choices clear of the message.
    std::vector<std::string> DialogFaults()
    {
        std::vector<std::string> faults;
        auto dialog = std::dynamic_pointer_cast<TMessageBoxMenuDialog>(TMenuScreen::ActiveDialog);
        if (!dialog) return {"no dialog is open"};
        graphics_->Calls.clear();
        dialog->Render(1, 0, 0, 0, 0);
        const TDrawing drawing = Recorded();
        TLayoutBox panel;
        for (const auto& picture : drawing.Pictures)
            if (picture.Image == dialog->BorderImage->_image.get()) panel.Include(picture.Box);
        const std::string name = "dialog \"" + dialog->Text.substr(0, 40) + "\"";
        CheckDrawing(name, drawing, &panel, faults);
        float choicesTop = 0;
        for (const auto& text : drawing.Texts) choicesTop = std::max(choicesTop, text.Box.Y0);
        const auto isChoice = [&](const TDrawnText& text) {
            return text.Box.Y0 == choicesTop &&
                   std::find(dialog->Choices.begin(), dialog->Choices.end(), text.Text) != dialog->Choices.end();
        };
        auto input = std::dynamic_pointer_cast<TMessageBoxInputDialog>(dialog);
        for (std::size_t a = 0; a < drawing.Texts.size(); ++a) {
            const auto& text = drawing.Texts[a];
            for (std::size_t b = a + 1; b < drawing.Texts.size(); ++b)
                if (text.Box.Overlaps(drawing.Texts[b].Box))
                    faults.push_back(name + ": \"" + text.Text + "\" overlaps \"" + drawing.Texts[b].Text + "\"");
            if (input && input->InputBox && !isChoice(text) &&
                text.Box.Overlaps(BoxOf(input->InputBox->X, input->InputBox->Y - 2, input->InputBox->Width,
                                        input->InputBox->Height + 4)))
                faults.push_back(name + ": its text box overlaps \"" + text.Text + "\"");
            if (!isChoice(text) && text.Box.Y1 + 4 > choicesTop)
                faults.push_back(name + ": the choices sit against \"" + text.Text + "\"");
        }
        return faults;
    }

    // The active screen with the cursor beside each of its elements, or the dialog opened
    // over it, in every window.
    void ExpectLaidOut(const std::string& caseName, const std::function<void()>& show, bool dialog)
    {
        for (const TWindowSize& window : LAYOUT_WINDOWS) {
            TMenuScreen::ResetMenuSystem();
            UseWindow(window);
            show();
            StepFor(720);
            auto screen = TMenuScreen::ActiveScreen;
            ASSERT_TRUE(screen) << caseName;
            // Measured in the menu's resolution, as the menus draw.
            UseMenuResolution();
            std::vector<std::string> faults;
            if (dialog) {
                faults = DialogFaults();
                for (auto& fault : BackdropFaults()) faults.push_back(fault);
            } else {
                faults = ScreenFaults(*screen);
                for (auto& fault : CursorFaults(*screen)) faults.push_back(fault);
            }
            UseWindowResolution();
            std::ostringstream report;
            for (const auto& fault : faults) report << "\n  " << fault;
            EXPECT_TRUE(faults.empty()) << caseName << " in " << window.Width << " x " << window.Height << ":"
                                        << report.str();
        }
    }

    template <class T>
    static void Open()
    {
        std::make_shared<T>()->Activate(0);
    }
    // Fire on the element of the active screen whose text is given.
    void Choose(const std::string& text)
    {
        for (const auto& element : TMenuScreen::ActiveScreen->Elements.ToVector()) {
            auto button = std::dynamic_pointer_cast<TButtonMenuElement>(element);
            if (button && button->Text == text) return Press(element);
        }
        ADD_FAILURE() << "no button " << text;
    }

    static std::vector<TMenuParticipant> FourPlayers()
    {
        std::vector<TMenuParticipant> players;
        // The longest name is wider than its column; one holds a letter beyond plain ASCII.
        for (const char* name : {"Bob", "Jess Smithson-Whitaker", "zed", "Zo\u00eb"}) {
            TMenuParticipant player;
            player.Id = static_cast<int32_t>(players.size());
            player.Username = name;
            player.Rank = 12;
            player.HasPlayer = players.size() != 2;
            player.Health = 75, player.MaxHealth = 100;
            player.Ping = 180;
            players.push_back(player);
        }
        return players;
    }
    void InGameSession(const std::string& mode)
    {
        PretendInGame();
        auto& session = MenuSessionServices();
        session.Participants = [] { return FourPlayers(); };
        session.RemoteAddress = [] { return std::string("192.168.100.200"); };
        session.RemotePort = [] { return 12345; };
        session.MapPath = [] { return std::string("pak::Bin\\Maps\\start.map"); };
        session.GameModePath = [mode] { return "pak::Bin\\Config\\Game Modes\\" + mode + ".mc"; };
        session.GameModeDescription = [mode] { return ShippedModeDescription(mode); };
    }
    // The description a shipped game mode gives itself.
    static std::string ShippedModeDescription(const std::string& mode)
    {
        std::ifstream file(ContentFolder() / "Bin/Config/Game Modes" / (mode + ".mc"));
        const std::string script{std::istreambuf_iterator<char>(file), {}};
        std::smatch found;
        EXPECT_TRUE(std::regex_search(script, found, std::regex("var Description = \"([^\"]*)\""))) << mode;
        return found.size() > 1 ? found[1].str() : "";
    }
    std::shared_ptr<TGameInfo> Server(const std::string& name, int32_t ping, int32_t locked)
    {
        auto server = std::make_shared<TGameInfo>();
        server->IP = "192.168.100.200";
        server->Port = 12345;
        server->Name = name;
        server->MapName = "start";
        server->PlayerCount = 12, server->MaxPlayerCount = 16;
        server->Ping = ping;
        server->PasswordProtected = locked;
        return server;
    }
    void ShowBrowser(int32_t locked)
    {
        auto browser = std::make_shared<TJoinMenuScreen>();
        browser->_gameServerList = {Server("DV Server", 999, locked), Server("Zombie Hunters", -1, 0), Server("x", -2, 0),
                                    Server("Zo\u00eb's Extremely Long Server Name", 42, 0)};
        browser->UpdateServerList();
        browser->Activate(0);
    }

    // Fire on the first server of a browser (protected or not).
    void JoinFromBrowser(int32_t locked)
    {
        ShowBrowser(locked);
        StepFor(720);
        Press(std::dynamic_pointer_cast<TJoinMenuScreen>(TMenuScreen::ActiveScreen)->_listBox);
    }

    // The shipped items that fit each equipment slot (head, weapon, accessory).
    static std::vector<std::vector<Ref<TItem>>> ItemsBySlot()
    {
        std::vector<std::vector<Ref<TItem>>> slots(PROFILE_SLOT_COUNT);
        for (const auto& item : ItemList.ToVector())
            if (item->Settings_Slot >= 0 && item->Settings_Slot < PROFILE_SLOT_COUNT)
                slots[static_cast<std::size_t>(item->Settings_Slot)].push_back(item);
        return slots;
    }
    // The loadout with the n-th shipped item of each slot equipped (a slot with fewer stays empty).
    static void EquipNthItems(std::size_t n)
    {
        const auto slots = ItemsBySlot();
        for (std::size_t slot = 0; slot < slots.size(); ++slot)
            EngineProfile()->Items[slot]->Item = n < slots[slot].size() ? slots[slot][n] : nullptr;
    }
    static std::size_t MostItemsInASlot()
    {
        std::size_t most = 0;
        for (const auto& items : ItemsBySlot()) most = std::max(most, items.size());
        return most;
    }

    // The shipped achievements as their scripts describe them, in the order of their files;
    // each has made a third of its progress unless it is unlocked.
    static void AddShippedAchievements(int32_t completed)
    {
        std::vector<std::filesystem::path> scripts;
        for (const auto& entry : std::filesystem::directory_iterator(ContentFolder() / "Bin/Config/Achievements"))
            if (entry.path().extension() == ".mc") scripts.push_back(entry.path());
        std::sort(scripts.begin(), scripts.end());
        for (const auto& path : scripts) {
            std::ifstream file(path);
            const std::string script{std::istreambuf_iterator<char>(file), {}};
            const auto value = [&](const std::string& name) {
                std::smatch found;
                EXPECT_TRUE(std::regex_search(script, found, std::regex("var " + name + " = \"?([^\";]*)\"?;")))
                    << path << " " << name;
                return found.size() > 1 ? found[1].str() : "";
            };
            auto achievement = std::make_shared<TAchievement>();
            achievement->TypeName = path.filename().string();
            achievement->Name = value("Name");
            achievement->Description = value("Description");
            achievement->TotalProgress = std::stof(value("ProgressMax"));
            achievement->Progress = completed ? achievement->TotalProgress : achievement->TotalProgress / 3;
            achievement->XPBonus = std::stoi(value("XPBonus"));
            achievement->Completed = completed;
            AchievementList.AddLast(achievement);
        }
    }
    // The achievements screen on the tab of the given kind, scrolled down to the given card.
    static void ShowAchievementsFrom(int32_t completed, int firstCard)
    {
        AchievementList.Clear();
        AddShippedAchievements(completed);
        auto screen = std::make_shared<TAchievementsMenuScreen>();
        screen->_tabber->SelectedIndex =
            completed ? TAchievementsMenuScreen::TAB_UNLOCKED : TAchievementsMenuScreen::TAB_LOCKED;
        screen->RefreshItems();
        screen->_listbox->ItemOffset = firstCard;
        screen->_listbox->SelectedIndex = firstCard;
        screen->Activate(0);
    }
    // How many cards the list shows at once, the last perhaps in part.
    static int CardsShown()
    {
        const auto list = std::make_shared<TAchievementsMenuScreen>()->_listbox;
        return static_cast<int>(std::ceil((list->Height - 2 * LIST_MARGIN) / static_cast<float>(list->itemHeight)));
    }

private:
    bool madeConsoleFont_ = false;
    std::string savedDriver_;
};

TEST_F(MenuLayoutTest, EveryScreenFitsTheWindowWithoutOverlaps)
{
    const std::vector<std::pair<std::string, std::function<void()>>> screens = {
        {"title", [] { Open<TStartMenuScreen>(); }},
        {"game hub", [] { Open<TGameMenuScreen>(); }},
        {"options", [] { Open<TOptionsMenuScreen>(); }},
        {"key bindings", [] { Open<TKeyBindingMenuScreen>(); }},
        {"audio", [] { Open<TAudioMenuScreen>(); }},
        {"graphics, one display mode", [] { Open<TGraphicsMenuScreen>(); }},
        {"graphics, no display modes",
         [] {
             SetDisplayModeLister([] { return std::vector<TDisplayMode>{}; });
             Open<TGraphicsMenuScreen>();
         }},
        {"credits", [] { Open<TCreditsMenuScreen>(); }},
        {"chat room", [] { Open<TIRCMenuScreen>(); }},
        {"server browser", [this] { ShowBrowser(1); }},
        {"manual join", [] { Open<TManualJoinMenuScreen>(); }},
        {"host", [] { Open<THostMenuScreen>(); }},
        {"in-game menu, objective mode",
         [this] {
             InGameSession("Objective");
             Open<TSubMenuScreen>();
         }},
        {"in-game menu, wave mode",
         [this] {
             InGameSession("Wave");
             Open<TSubMenuScreen>();
         }},
        {"call vote",
         [this] {
             InGameSession("Wave");
             Open<TVoteMenuScreen>();
         }},
        {"kick vote",
         [this] {
             InGameSession("Wave");
             Open<TKickVoteMenuScreen>();
         }},
        {"change-map vote",
         [this] {
             InGameSession("Wave");
             Open<TChangeMapVoteMenuScreen>();
         }},
        {"loadout", [] { Open<TLoadoutMenuScreen>(); }},
        {"item selection",
         [] {
             auto selection = std::make_shared<TSelectItemMenuScreen>();
             selection->ItemSlot = 0;
             selection->RefreshItems(1);
             selection->Activate(0);
         }},
        {"statistics", [] { Open<TStatsMenuScreen>(); }},
        {"achievements", [] { Open<TAchievementsMenuScreen>(); }},
        {"shop", [] { Open<TShopMenuScreen>(); }},
    };
    for (const auto& [name, show] : screens) ExpectLaidOut(name, show, false);
}

// The texts the shipped content puts on the screens stay inside their boxes: each item's
// name and description in the loadout's slots, each achievement's card on either tab.
TEST_F(MenuLayoutTest, ShippedItemsAndAchievementsFitTheirBoxes)
{
    std::vector<std::pair<std::string, std::function<void()>>> screens;
    for (std::size_t n = 0; n < MostItemsInASlot(); ++n)
        screens.push_back({"loadout with the items " + std::to_string(n) + " of their slots", [n] {
                               EquipNthItems(n);
                               Open<TLoadoutMenuScreen>();
                           }});
    AddShippedAchievements(0);
    const int shipped = static_cast<int>(AchievementList.Count());
    AchievementList.Clear();
    for (const int32_t completed : {0, 1})
        for (int first = 0; first < shipped; first += CardsShown())
            screens.push_back({std::string(completed ? "unlocked" : "locked") + " achievements from card " +
                                   std::to_string(first),
                               [completed, first] { ShowAchievementsFrom(completed, first); }});
    for (const auto& [name, show] : screens) ExpectLaidOut(name, show, false);
}

TEST_F(MenuLayoutTest, EveryDialogKeepsItsTextChoicesAndBoxApart)
{
    std::vector<std::pair<std::string, std::function<void()>>> dialogs = {
        {"the first start's name",
         [] {
             GameEngine->_configFile->Profile_Username = "";
             Open<TStartMenuScreen>();
         }},
        {"the first start's name after leaving a game",
         [this] {
             InGameSession("Objective");
             Open<TSubMenuScreen>();
             StepFor(720);
             GameEngine->_configFile->Profile_Username = "";
             ActivateFreshStartScreen();
         }},
        {"hosting with closed ports",
         [this] {
             Open<TGameMenuScreen>();
             StepFor(720);
             Choose("Host Game");
         }},
        {"a key to bind",
         [this] {
             auto screen = std::make_shared<TKeyBindingMenuScreen>();
             screen->Activate(0);
             StepFor(720);
             Press(screen->_listBox);
         }},
        {"a server's password",
         [this] {
             JoinFromBrowser(1);
         }},
        {"a join without a name",
         [this] {
             GameEngine->_configFile->Profile_Username = "";
             JoinFromBrowser(0);
         }},
        {"an audio driver to restart for",
         [this] {
             GameEngine->_configFile->Audio_Driver = "Null";
             auto screen = std::make_shared<TAudioMenuScreen>();
             screen->Activate(0);
             StepFor(720);
             screen->_driverBox->Choices.push_back("another driver");
             screen->_driverBox->SelectedIndex = static_cast<int>(screen->_driverBox->Choices.size()) - 1;
             Open<TOptionsMenuScreen>();
         }},
        {"a mod to download",
         [this] {
             Open<TStartMenuScreen>();
             StepFor(720);
             ActiveStartMenuScreen()->DownloadModPrompt("Zombie Hunters Extra Maps", "http://127.0.0.1/mod.pak", "1.2");
         }},
    };
    for (int refusal : {1, 2, 3, 4, 5, 6}) {
        dialogs.push_back({"a join refused with " + std::to_string(refusal), [this, refusal] {
                               GameEngine->_configFile->Profile_Username = "Bob";
                               RecordJoins();
                               joinResult = refusal;
                               JoinFromBrowser(0);
                           }});
    }
    for (const auto& [name, show] : dialogs) ExpectLaidOut(name, show, true);
}

// "Exit To Menu" ends the game's state: the title that follows, asking a new player's name at
// once, shows nothing of the in-game menu behind its dialog.
TEST_F(MenuLayoutTest, TheNameDialogAfterAGameHasNoInGameMenuBehindIt)
{
    for (const TWindowSize& window : LAYOUT_WINDOWS) {
        TMenuScreen::ResetMenuSystem();
        UseWindow(window);
        InGameSession("Wave");
        Open<TSubMenuScreen>();
        StepFor(720);
        GameEngine->_configFile->Profile_Username = "";
        ActivateFreshStartScreen();
        StepFor(720);
        ASSERT_TRUE(TMenuScreen::ActiveDialog);
        graphics_->Calls.clear();
        RenderMenu();
        std::vector<std::string> texts;
        for (const auto& text : Recorded().Texts) texts.push_back(text.Text);
        UseWindowResolution();
        for (const char* stale : {"Exit To Menu", "Back To Game", "Bob"})
            EXPECT_EQ(std::count(texts.begin(), texts.end(), stale), 0) << stale << " in " << window.Width << " x " << window.Height;
    }
}

}  // namespace
