#pragma once
// The editing rules of the toolkit's text box, on code points: typing and backspace at the
// caret, a selection between the selection start and the caret that typing replaces and
// backspace removes (the half-open range from the lower to the higher position), a length
// limit, and caret moves by character and by line.
#include <string>

struct TTextEdit {
    std::u32string Text;
    int Caret = 0;
    int SelectionStart = 0;
    // 1 or more: the text never grows past this many characters; below 1: no limit.
    int MaxLength = -1;

    bool HasSelection() const { return SelectionStart != Caret; }
    // When the text is full, its last character makes room for the new one.
    void Type(char32_t character);
    void Backspace();
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();

    // The line (counted from 0 at line feeds) and column of a position.
    void LineAndColumn(int position, int& line, int& column) const;
    // The position at a line and column, each held to what the text has.
    int PositionAt(int line, int column) const;

private:
    void KeepPositionsInText();
    void RemoveSelection();
    void PlaceCaret(int position);
};
