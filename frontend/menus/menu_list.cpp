/*
 * Draws a scrolling list and moves its selection. Owners fill in columns and items; Render works
 * out how many rows fit, and CursorDown uses that count to decide when to scroll, so the count is
 * valid only after a first Render. CursorUp and CursorDown return 1 when they moved the selection
 * and 0 at an end, which tells TMenuScreen to move the focus on. Fire posts an action event with
 * the list as its source.
 */
#include "frontend/menus/menu_list.h"

#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_input.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_screen.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float LIST_MARGIN = 8;
// What a cell leaves free before the next column.
constexpr float CELL_GAP = 5;

}  // namespace

void DrawMenuCell(const std::string& text, float x, float y, float columnWidth, float clipY, float clipHeight)
{
    const float width = columnWidth - CELL_GAP;
    // The clip is still set on return, so a caller that draws more must set its own or reset it.
    ClipMenuDrawing(x, clipY, width, clipHeight);
    const auto& font = MenuMedia().Font;
    DrawMenuText(font ? LimitText(text, static_cast<int>(width), *font, "...") : text, x, y);
}

Ref<TListMenuElement> TListMenuElement::Create(float x, float y, float w, float h, TMenuScreen* screen)
{
    auto list = std::make_shared<TListMenuElement>();
    list->itemSpacing = 2;
    // The step from row to row: text 14 high plus 2 spacing gives 16. The menu font must be loaded
    // by now, because without it the text height counts as 0.
    list->itemHeight = static_cast<int>(static_cast<float>(MenuTextHeight(" ")) + list->itemSpacing);
    return PlaceMenuElement(list, x, y, w, h, screen);
}

void TListMenuElement::AddColumn(const std::string& name, float width)
{
    ColumnNames.push_back(name);
    ColumnWidths.push_back(width);
}

void TListMenuElement::AddItem(Ref<TObject> item) { Items.push_back(std::move(item)); }

void TListMenuElement::Clear() { Items.clear(); }

int TListMenuElement::FirstRowTop(float contentY) const
{
    if (ColumnNames.empty()) return static_cast<int>(contentY + 2);
    // Render and Focus share this result, which keeps the cursor level with the rows. With
    // headers, content at 100 and text 14 high, the first row starts at 118.
    return static_cast<int>(contentY + static_cast<float>(MenuTextHeight(" ")) + 4);
}

int TListMenuElement::Render(float, float x, float y, float w, float h)
{
    auto& device = CurrentGraphics();
    const float alpha = device.State().Alpha;
    device.SetColor(255, 255, 255);
    DrawMenuPanel(MenuMedia().BoxActive, x, y, w, h);
    x += LIST_MARGIN, y += LIST_MARGIN, w -= 2 * LIST_MARGIN, h -= 2 * LIST_MARGIN;
    const int firstRow = FirstRowTop(y);
    if (!ColumnNames.empty()) {
        device.SetColor(180, 180, 180);
        device.DrawRect(x, y + static_cast<float>(MenuTextWidth(" ")) + 2, w, 1);
        float before = 0;
        for (std::size_t c = 0; c < ColumnNames.size(); ++c) {
            // Each column starts at the sum of the fractions before it: 0.5, 0.3 and 0.2 over a
            // width of 400 start at 0, 200 and 320.
            DrawMenuText(ColumnNames[c], x + w * before, y - 4);
            if (c < ColumnWidths.size()) before += ColumnWidths[c];
        }
    }
    ClipMenuDrawing(x, y, w, h + 10);
    if (itemHeight > 0)
        ItemsPerPage = static_cast<int>(std::ceil((y + h - static_cast<float>(firstRow)) / static_cast<float>(itemHeight)));
    // The page size was rounded up, so a partly visible last row counts: 100 pixels for rows of 16
    // make 6.25, hence 7 rows.
    const bool focused = IsFocused();
    const int end = std::min(static_cast<int>(Items.size()), ItemOffset + ItemsPerPage);
    for (int i = std::max(0, ItemOffset); i < end; ++i) {
        const float rowTop = static_cast<float>(firstRow + (i - ItemOffset) * itemHeight);
        // Set again for each row, because drawing the cells of the row before narrowed the clip to
        // a column.
        ClipMenuDrawing(x, y, w, h + 10);
        const int selected = i == SelectedIndex && focused ? 1 : 0;
        if (OnRenderItem) {
            OnRenderItem(*this, Items[i], selected, x, rowTop, w, static_cast<float>(itemHeight) - itemSpacing);
            // The callback may change the alpha, so the value from before the list was drawn is
            // put back for the next row.
            device.SetAlpha(alpha);
            continue;
        }
        if (selected) {
            device.SetColor(57, 74, 98);
            device.DrawRect(x - 2, rowTop - 1, w + 4, static_cast<float>(itemHeight) - itemSpacing + 2);
        }
        device.SetColor(255, 255, 255);
        DrawCells(Items[i], x, y, w, h, rowTop);
    }
    device.SetColor(255, 255, 255);
    ResetMenuClip();
    return 0;
}

void TListMenuElement::DrawCells(const Ref<TObject>& item, float x, float y, float w, float h, float rowTop) const
{
    // Anything but a row of cells is an empty row.
    const auto row = std::dynamic_pointer_cast<TMenuListRow>(item);
    if (!row) return;
    float before = 0;
    for (std::size_t j = 0; j < row->Cells.size() && j < ColumnWidths.size(); ++j) {
        DrawMenuCell(row->Cells[j], x + w * before, rowTop, ColumnWidths[j] * w, y, h + 10);
        before += ColumnWidths[j];
    }
}

int TListMenuElement::Update(float amount, float, float, float, float)
{
    // The key is asked about last, so a list that lacks the focus or is still in transition does
    // not take the press.
    if (IsFocused() && amount >= 1 && GUIBindedKeyHit("fire")) PostMenuEvent(MENU_EVENT_ACTION, shared_from_this());
    return 0;
}

int TListMenuElement::CursorUp()
{
    if (SelectedIndex == 0) return 0;
    --SelectedIndex;
    if (SelectedIndex < ItemOffset) --ItemOffset;
    Focus();
    return 1;
}

int TListMenuElement::CursorDown()
{
    // The size is cast before the subtraction because an unsigned 0 - 1 would wrap. An empty list
    // compares with -1 and gives the focus away.
    if (SelectedIndex >= static_cast<int>(Items.size()) - 1) return 0;
    // Tested before the selection moves: with offset 0, 7 rows per page and row 6 selected, 7 >= 7
    // scrolls to offset 1, and row 7 becomes the last one shown.
    if (SelectedIndex - ItemOffset + 1 >= ItemsPerPage) ++ItemOffset;
    ++SelectedIndex;
    Focus();
    return 1;
}

int TListMenuElement::Focus()
{
    const int top = FirstRowTop(Y + LIST_MARGIN);
    // Aims at the middle of the selected row: top 118, row height 16, row 3 and offset 1 give 118
    // + 8 + 32 = 158.
    TMenuScreen::MoveCursorTo(X - 3, static_cast<float>(top + itemHeight / 2 + (SelectedIndex - ItemOffset) * itemHeight));
    return 0;
}
