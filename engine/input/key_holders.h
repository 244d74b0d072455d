#pragma once
// Who a key goes to. The open console holds every key: only its own queries (made inside a
// TConsoleKeyQueries scope) see them. A focused text box holds the keys that type
// characters: queries made inside a TTypingKeysHeld scope (the menus' while one is focused)
// do not see them. The menus have no pointer: their queries, made inside a
// TPointerButtonsWithheld scope, do not see the mouse buttons either. The key queries of
// key_input.h leave withheld keys out.

// A key that types a character into a text entry: Backspace, Return, the space bar, the
// digits and letters, the number pad and the punctuation keys.
bool IsTypingKey(int code);
// The left, right and middle mouse buttons.
bool IsPointerButton(int code);

// Set while the console is open or opening.
void SetConsoleHoldsKeys(bool held);
bool ConsoleHoldsKeys();

// Set each update by the menus while a shown text box has the focus: the keys that type are
// its letters, not the triggers of key-bound console commands.
void SetTextBoxHoldsTypingKeys(bool held);
bool TextBoxHoldsTypingKeys();

// Whether a query made now should leave the code out.
bool KeyWithheld(int code);

class TConsoleKeyQueries {
public:
    TConsoleKeyQueries();
    ~TConsoleKeyQueries();
    TConsoleKeyQueries(const TConsoleKeyQueries&) = delete;
    TConsoleKeyQueries& operator=(const TConsoleKeyQueries&) = delete;
};

// Holds nothing when made with false.
class TTypingKeysHeld {
public:
    explicit TTypingKeysHeld(bool held = true);
    ~TTypingKeysHeld();
    TTypingKeysHeld(const TTypingKeysHeld&) = delete;
    TTypingKeysHeld& operator=(const TTypingKeysHeld&) = delete;

private:
    bool held_;
};

class TPointerButtonsWithheld {
public:
    TPointerButtonsWithheld();
    ~TPointerButtonsWithheld();
    TPointerButtonsWithheld(const TPointerButtonsWithheld&) = delete;
    TPointerButtonsWithheld& operator=(const TPointerButtonsWithheld&) = delete;
};
