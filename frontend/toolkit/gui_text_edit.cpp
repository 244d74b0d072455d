/*
 * Applies edits and caret moves to a text whose caret and selection start may have been set from
 * outside. The public edits and moves therefore first bring both positions into the text, and most
 * end in PlaceCaret, which clamps again and drops the selection. Vertical moves go through
 * LineAndColumn and PositionAt.
 */
#include "frontend/toolkit/gui_text_edit.h"

#include <algorithm>

void TTextEdit::KeepPositionsInText()
{
    const int size = static_cast<int>(Text.size());
    Caret = std::clamp(Caret, 0, size);
    SelectionStart = std::clamp(SelectionStart, 0, size);
}

void TTextEdit::PlaceCaret(int position)
{
    Caret = std::clamp(position, 0, static_cast<int>(Text.size()));
    SelectionStart = Caret;
}

void TTextEdit::RemoveSelection()
{
    // The selection may run either way. Both positions must already be in the text, or erase could
    // throw.
    const int lower = std::min(Caret, SelectionStart), higher = std::max(Caret, SelectionStart);
    Text.erase(static_cast<std::size_t>(lower), static_cast<std::size_t>(higher - lower));
    PlaceCaret(lower);
}

void TTextEdit::Type(char32_t character)
{
    KeepPositionsInText();
    // Removed before the limit is checked, since replacing a selection may itself make enough
    // room.
    if (HasSelection()) RemoveSelection();
    if (MaxLength >= 1) {
        while (static_cast<int>(Text.size()) >= MaxLength) Text.pop_back();
        // Dropping characters can leave the caret past the end: "abc" with a limit of 3 and the
        // caret at 3 becomes "ab", caret 2, then "abX".
        Caret = std::min(Caret, static_cast<int>(Text.size()));
    }
    Text.insert(Text.begin() + Caret, character);
    PlaceCaret(Caret + 1);
}

void TTextEdit::Backspace()
{
    KeepPositionsInText();
    if (HasSelection()) {
        RemoveSelection();
    } else if (Caret > 0) {
        Text.erase(static_cast<std::size_t>(Caret - 1), 1);
        PlaceCaret(Caret - 1);
    }
}

void TTextEdit::MoveLeft()
{
    KeepPositionsInText();
    // At position 0 this asks for -1, which PlaceCaret turns back into 0.
    PlaceCaret(Caret - 1);
}

void TTextEdit::MoveRight()
{
    KeepPositionsInText();
    PlaceCaret(Caret + 1);
}

void TTextEdit::MoveUp()
{
    KeepPositionsInText();
    int line, column;
    LineAndColumn(Caret, line, column);
    // A shorter line cuts the column, and the old column is not remembered for the next move.
    PlaceCaret(line == 0 ? 0 : PositionAt(line - 1, column));
}

void TTextEdit::MoveDown()
{
    KeepPositionsInText();
    int line, column;
    LineAndColumn(Caret, line, column);
    // Lines count from 0, so the number of line feeds is the last line's index.
    const auto lines = static_cast<int>(std::count(Text.begin(), Text.end(), U'\n'));
    PlaceCaret(line == lines ? static_cast<int>(Text.size()) : PositionAt(line + 1, column));
}

void TTextEdit::LineAndColumn(int position, int& line, int& column) const
{
    line = column = 0;
    const int end = std::clamp(position, 0, static_cast<int>(Text.size()));
    for (int i = 0; i < end; ++i) {
        if (Text[static_cast<std::size_t>(i)] == U'\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
}

int TTextEdit::PositionAt(int line, int column) const
{
    int position = 0;
    for (int passed = 0; passed < line && position < static_cast<int>(Text.size()); ++position)
        if (Text[static_cast<std::size_t>(position)] == U'\n') ++passed;
    for (int i = 0; i < column && position < static_cast<int>(Text.size()) && Text[static_cast<std::size_t>(position)] != U'\n'; ++i)
        ++position;
    return position;
}
