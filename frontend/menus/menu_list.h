#pragma once
// A paged list of rows with optional column headers. Up and down move the selection and
// scroll by one row at the page's edge; at either end the focus moves on instead. Rows are
// arrays of cells, or anything an OnRenderItem callback draws.
#include "frontend/menus/menu_element.h"

#include <functional>
#include <string>
#include <vector>

// A row of cells as texts; the default drawing shows each cell in its column.
class TMenuListRow : public TObject {
public:
    std::vector<std::string> Cells;
};

class TListMenuElement : public TMenuElement {
public:
    using TItemCallback =
        std::function<void(TListMenuElement& list, const Ref<TObject>& item, int selected, float x, float y, float w, float h)>;

    std::vector<Ref<TObject>> Items;
    // May point past the end after Clear; owners check before they use an item.
    int SelectedIndex = 0;
    std::vector<std::string> ColumnNames;
    std::vector<float> ColumnWidths;  // fractions of the content width
    int ItemOffset = 0;
    int ItemsPerPage = 0;  // recomputed by every Render
    int itemHeight = 0;
    float itemSpacing = 2.0f;
    TItemCallback OnRenderItem;

    static Ref<TListMenuElement> Create(float x, float y, float w, float h, TMenuScreen* screen);
    void AddColumn(const std::string& name, float width);
    void AddItem(Ref<TObject> item);
    // Empties the rows; the selection and the scroll position stay.
    void Clear();

    int Render(float amount, float x, float y, float w, float h) override;
    int Update(float amount, float x, float y, float w, float h) override;
    int CursorUp() override;
    int CursorDown() override;
    int Focus() override;

private:
    // The top of the first row for a list whose content area starts at contentY.
    int FirstRowTop(float contentY) const;
    void DrawCells(const Ref<TObject>& item, float x, float y, float w, float h, float rowTop) const;
};

// A cell's text at (x, y) in a column that wide, for the list's own rows and the rows owners
// draw: cut short with "..." where it would reach the gap before the next column, and
// clipped to the column, from clipY down clipHeight.
void DrawMenuCell(const std::string& text, float x, float y, float columnWidth, float clipY, float clipHeight);
