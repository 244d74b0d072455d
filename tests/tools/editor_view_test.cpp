/*
 * Checks the editor's logic without opening its window. Most tests put a session on a one-tile
 * text map, set its fields by hand, and compare what ComposeEditorView makes of them: title,
 * checked menus, lit buttons, enabled controls and status line. The save tests replace the writing
 * of the map and the dialogs' answers, to follow how a question, a write and the modified flag
 * decide whether a command goes on. The rest look up menu ids and toolbar positions in the command
 * tables, and run commands that change the session alone.
 */
#include "editor_test_support.h"
#include "platform/dialogs.h"
#include "platform/gui/gui_events.h"
#include "tools/editor/editor_commands.h"
#include "tools/editor/editor_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

bool Has(const std::vector<int>& values, int value) { return std::find(values.begin(), values.end(), value) != values.end(); }

TEST(EditorView, TitleForms)
{
    struct TitleCase {
        std::string Url;
        int Modified;
        std::string Expected;
    };
    // The folder is dropped for backslash and slash paths alike, and the star for unsaved changes
    // comes last, also when the map has no file yet.
    const TitleCase cases[] = {
        {"", 0, "Drovask SDK"},
        {"", 1, "Drovask SDK*"},
        {"maps\\yard.map", 0, "Drovask SDK - yard.map"},
        {"/home/author/maps/yard.map", 1, "Drovask SDK - yard.map*"},
    };
    TSessionFixture fixture(TextMap({TextLayer({"."})}));
    for (const auto& c : cases) {
        fixture.Session._mapURL = c.Url;
        fixture.Session._mapModified = c.Modified;
        EXPECT_EQ(ComposeEditorView(fixture.Session, "Drovask").Title, c.Expected);
    }
}

TEST(EditorView, ChecksAndEnablesFollowModeLayerToolAndSelection)
{
    struct EnableCase {
        int Mode, Tool;
        bool Selected;
        bool ObjectCommands, Tileset, Collision, Alpha, Flip;
    };
    // The fourth row enables the object commands through object mode and a selection together. The
    // third lacks the selection and the last lacks the mode, so neither condition is enough by
    // itself.
    const EnableCase cases[] = {
        {EDIT_MODE_MAP, EDIT_TOOL_PAINT, false, false, true, false, true, true},
        {EDIT_MODE_COLLISION, EDIT_TOOL_FILL, false, false, true, true, false, false},
        {EDIT_MODE_OBJECT, EDIT_TOOL_SELECT, false, false, false, false, false, false},
        {EDIT_MODE_OBJECT, EDIT_TOOL_PAINT, true, true, false, false, false, false},
        {EDIT_MODE_MAP, EDIT_TOOL_PAINT, true, false, true, false, true, true},
    };
    TSessionFixture fixture(TextMap({TextLayer({"."})}));
    TEditorSession& s = fixture.Session;
    for (const auto& c : cases) {
        s._editMode = c.Mode;
        s._editTool = c.Tool;
        // Layers count from 0, so index 3 is the fourth layer: menu item MENU_LAYER_1 + 3 and
        // toolbar button 8 + 3 = 11.
        s._editLayer = 3;
        s._selectedObject = c.Selected ? std::make_shared<TEntity>() : nullptr;
        const TEditorView view = ComposeEditorView(s, "Drovask");
        EXPECT_EQ(view.ObjectCommandsEnabled, c.ObjectCommands) << c.Mode << c.Selected;
        EXPECT_EQ(view.ShowTileset, c.Tileset) << c.Mode;
        EXPECT_EQ(view.CollisionComboEnabled, c.Collision) << c.Mode;
        EXPECT_EQ(view.AlphaSliderEnabled, c.Alpha) << c.Mode;
        EXPECT_EQ(view.FlipComboEnabled, c.Flip) << c.Mode;
        const int toolMenu = c.Tool == EDIT_TOOL_SELECT ? MENU_TOOL_SELECT : c.Tool == EDIT_TOOL_PAINT ? MENU_TOOL_PAINT : MENU_TOOL_FILL;
        EXPECT_EQ(std::set<int>(view.CheckedMenus.begin(), view.CheckedMenus.end()),
                  (std::set<int>{MENU_LAYER_1 + 3, MENU_MODE_TILEMAP + c.Mode, toolMenu}));
        // Modes start at toolbar button 4, layers at 8 and tools at 14, the same positions
        // ToolbarCommand reads back. Comparing whole sets also fails on a button lit in excess, so
        // both show toggles have to be off up to here.
        EXPECT_EQ(std::set<int>(view.SelectedButtons.begin(), view.SelectedButtons.end()),
                  (std::set<int>{4 + c.Mode, 8 + 3, 14 + c.Tool}));
    }
    // The layer, mode and tool of the last case are still checked, so only the presence of the two
    // toggles is tested.
    s._showAreaShading = s._showLighting = 1;
    const TEditorView toggled = ComposeEditorView(s, "Drovask");
    EXPECT_TRUE(Has(toggled.CheckedMenus, MENU_SHOW_ZONE_ENCAPSULATION) && Has(toggled.CheckedMenus, MENU_SHOW_LIGHTING));
    EXPECT_TRUE(Has(toggled.SelectedButtons, TOOLBAR_SHOW_ZONES) && Has(toggled.SelectedButtons, TOOLBAR_SHOW_LIGHTING));
}

TEST(EditorView, FlipItemFollowsTheFlags)
{
    TSessionFixture fixture(TextMap({TextLayer({"."})}));
    TEditorSession& s = fixture.Session;
    for (int item = 0; item < 4; ++item) {
        s.SetFlipItem(item);
        EXPECT_EQ(ComposeEditorView(s, "x").FlipItem, item);
    }
    // The loop above would still pass if both directions of the conversion swapped the flags
    // alike. Setting them by hand ties item 1 to the horizontal flip alone.
    s._flipH = 1, s._flipV = 0;
    EXPECT_EQ(ComposeEditorView(s, "x").FlipItem, 1);
}

TEST(EditorView, StatusLineTruncatesTowardZeroAndNeedsATileset)
{
    TSessionFixture fixture(TextMap({TextLayer({"."})}));
    TEditorSession& s = fixture.Session;
    // The map pixel is the pointer less the camera: 5 - 20 = -15 and 40 - (-3) = 43. With tiles of
    // 16 pixels, -15 / 16 gives column 0 where rounding down would give -1, and 43 / 16 gives row
    // 2.
    s._mapMouseX = 5, s._mapMouseY = 40;
    s._mapCameraX = 20, s._mapCameraY = -3;
    EXPECT_EQ(ComposeEditorView(s, "x").StatusText,
              "Tile Position:{0,2} Pixel Position:{-15,43} Camera Position:{20,-3}      "
              "H/V=Flip Tiles, Shift+RMB=Delete Tile");
    // Now -40 - 20 = -60, and -60 / 16 = -3.75 is cut to -3, not rounded down to -4.
    s._mapMouseX = -40;
    EXPECT_EQ(ComposeEditorView(s, "x").StatusText->find("Tile Position:{-3,2} Pixel Position:{-60,43}"), 0u);
    fixture.Map->Tileset.reset();
    EXPECT_FALSE(ComposeEditorView(s, "x").StatusText.has_value()) << "the status line keeps its last text";
}

// SaveMap of a session whose write succeeds or not, counting the calls.
class TSavingSession : public TEditorSession {
public:
    using TEditorSession::TEditorSession;
    // Leaves _mapModified alone, so when the flag is 0 after a successful write, CheckSaveRequired
    // has cleared it.
    bool SaveMap(int saveAs) override
    {
        ++Saves;
        return WriteWorks;
    }
    bool WriteWorks = true;
    int Saves = 0;
};

TEST(EditorSaveQuestion, AnswersAndSavesDecideWhetherTheCommandGoesOn)
{
    struct QuestionCase {
        const char* Name;
        int Modified;
        bool Yes, WriteWorks;
        bool Asked, Saved, Proceeds;
        int ModifiedAfter;
    };
    const QuestionCase cases[] = {
        {"unmodified map", 0, true, true, false, false, true, 0},
        {"no keeps the flag", 1, false, true, true, false, true, 1},
        {"yes and written", 1, true, true, true, true, true, 0},
        {"yes but not written stops the command", 1, true, false, true, true, false, 1},
    };
    auto map = TextMap({TextLayer({"."})});
    for (const auto& c : cases) {
        // A new session for each case starts the count of saves at 0 again.
        TSavingSession session(map, "");
        session._mapModified = c.Modified;
        session.WriteWorks = c.WriteWorks;
        bool asked = false;
        TDialogBackend dialogs;
        dialogs.confirm = [&](const std::string& text, bool) {
            // Only the exact wording counts as having been asked; another question would still get
            // the answer but fail the case.
            asked = text == "The current map has been modified, would you like to save first?";
            return c.Yes;
        };
        SetDialogBackend(dialogs);
        EXPECT_EQ(session.CheckSaveRequired(), c.Proceeds) << c.Name;
        EXPECT_EQ(asked, c.Asked) << c.Name;
        EXPECT_EQ(session.Saves > 0, c.Saved) << c.Name;
        EXPECT_EQ(session._mapModified, c.ModifiedAfter) << c.Name;
        // The backend's function refers to this pass's locals, so it is taken out before they go.
        SetDialogBackend({});
    }
}

TEST(EditorSaveQuestion, NewMapStopsWhenTheSaveDidNotHappen)
{
    std::shared_ptr<TMap> map = TextMap({TextLayer({"CC"})});
    // Holding the old map keeps its address in use, so the new map cannot get the same one and
    // pass for it below.
    const auto before = map;
    TSavingSession session(map, "");
    session._mapModified = 1;
    session.WriteWorks = false;
    TDialogBackend dialogs;
    dialogs.confirm = [](const std::string&, bool) { return true; };
    SetDialogBackend(dialogs);
    EXPECT_FALSE(session.NewMap());
    EXPECT_EQ(map, before);
    // The failed write left the map modified, so this second try asks and saves again before it
    // replaces the map.
    session.WriteWorks = true;
    EXPECT_TRUE(session.NewMap());
    SetDialogBackend({});
    // The session works on the caller's own pointer: NewMap changes what this variable holds.
    EXPECT_NE(map, before);
    EXPECT_EQ(GetMapLayerCount(*map), EDITOR_LAYER_COUNT);
    EXPECT_EQ(session._mapModified, 0);
    EXPECT_EQ(session._mapURL, "");
}

TEST(EditorCommands, MenuAndToolbarTables)
{
    using K = TEditorCommandKind;
    // Layer items carry the layer's index as argument. Id 0 and the unknown id 99 both give the
    // empty command.
    const std::pair<int, TEditorCommand> menus[] = {
        {MENU_NEW, {K::NewMap}},          {MENU_OPEN, {K::OpenMap}},
        {MENU_SAVE, {K::SaveMap}},        {MENU_SAVEAS, {K::SaveMapAs}},
        {MENU_EXIT, {K::Exit}},           {MENU_LAYER_1, {K::SetLayer, 0}},
        {MENU_LAYER_1 + 4, {K::SetLayer, 4}}, {MENU_MODE_COLLISION, {K::SetMode, EDIT_MODE_COLLISION}},
        {MENU_TOOL_SELECT, {K::SetTool, EDIT_TOOL_SELECT}}, {MENU_TOOL_FILL, {K::SetTool, EDIT_TOOL_FILL}},
        {MENU_DELETE_OBJECT, {K::DeleteObject}}, {MENU_SHOW_LIGHTING, {K::ToggleLighting}},
        {MENU_RENDER_MAP, {K::RenderMap}}, {MENU_ABOUT, {K::About}},
        {0, {}}, {99, {}},
    };
    for (const auto& [id, command] : menus) EXPECT_EQ(MenuCommand(id), command) << id;
    // Arguments follow from the position: button 6 is mode 6 - 4 = 2, button 12 is layer 12 - 8 =
    // 4, button 16 is tool 16 - 14 = 2. Gaps such as 3 and 13 give the empty command.
    const std::pair<int, TEditorCommand> buttons[] = {
        {0, {K::NewMap}},          {2, {K::SaveMap}},          {3, {}},
        {6, {K::SetMode, 2}},      {8, {K::SetLayer, 0}},      {12, {K::SetLayer, 4}},
        {13, {}},                  {14, {K::SetTool, 0}},      {16, {K::SetTool, 2}},
        {18, {K::MapProperties}},  {21, {K::DeleteObject}},    {23, {K::ToggleAreaShading}},
        {24, {K::ToggleLighting}}, {26, {K::PlayMap}},         {27, {}},
    };
    for (const auto& [index, command] : buttons) EXPECT_EQ(ToolbarCommand(index), command) << index;

    // Every id of the menu table is distinct, and the select tool has one of its own; no two
    // items share a shortcut (Save As is Ctrl+Shift+S beside Save's Ctrl+S).
    std::set<int> ids;
    // A shortcut is the key together with its modifiers, so the same letter may occur twice with
    // different ones.
    std::set<std::pair<int, int>> shortcuts;
    for (const auto& entry : EditorMenuTable()) {
        // Entries with id 0 may repeat and are left out of the count.
        if (entry.Id != 0) {
            EXPECT_TRUE(ids.insert(entry.Id).second) << entry.Path;
        }
        if (entry.Key != 0) {
            EXPECT_TRUE(shortcuts.insert({entry.Key, entry.Mods}).second) << entry.Path;
        }
    }
    EXPECT_TRUE(shortcuts.count(std::pair{int{'S'}, MODIFIER_CONTROL}));
    EXPECT_TRUE(shortcuts.count(std::pair{int{'S'}, MODIFIER_CONTROL | MODIFIER_SHIFT}));
    EXPECT_EQ(ids.size(), 25u) << "ids 1 to 23, 34 and the select tool's";
    const auto& tips = EditorToolbarTips();
    ASSERT_EQ(tips.size(), static_cast<std::size_t>(TOOLBAR_BUTTON_COUNT));
    for (int gap : {3, 7, 13, 17, 19, 22, 25}) EXPECT_EQ(tips[static_cast<std::size_t>(gap)], "") << gap;
    // Button 10 is layer index 10 - 8 = 2, which the tip counts from 1.
    EXPECT_EQ(tips[10], "Edit Layer 3");
}

TEST(EditorCommands, StateCommands)
{
    TSessionFixture fixture(TextMap({TextLayer({"."})}));
    TEditorSession& s = fixture.Session;
    // This pointer keeps the entity alive after the session lets go of it, so Disposed can still
    // be read.
    auto selected = NewEntity<TEntity>();
    s._selectedObject = selected;
    s.DeleteSelectedObject();
    EXPECT_EQ(s._selectedObject, nullptr);
    EXPECT_EQ(selected->Disposed, 1);
    EXPECT_EQ(s._mapModified, 1) << "a deleted object is an edit to save";
    s.ToggleAreaShading();
    s.ToggleLighting();
    EXPECT_EQ(s._showAreaShading + s._showLighting, 2);
    s.ToggleAreaShading();
    EXPECT_EQ(s._showAreaShading, 0);
}

}  // namespace
