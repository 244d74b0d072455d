#pragma once
// A modal message box drawn over the active screen: wrapped text and a row of choices at
// the bottom. Left and right pick a choice; fire closes the box and posts
// MENU_EVENT_DIALOG_RESULT with the chosen index. The title is kept, never drawn.
//
// The box is at least two thirds of the screen wide and two fifths high, and grows to hold
// the text, the gadgets of a derived dialog and the choices one under another, a gap apart,
// so a long message never runs into what follows it.
#include "engine/graphics/image.h"
#include "frontend/menus/menu_element.h"

#include <string>
#include <vector>

class TMessageBoxMenuDialog : public TMenuElement {
public:
    Ref<TImage> BorderImage;
    std::vector<std::string> Choices{"Ok"};
    std::string Text;
    std::string Title;
    int SelectedIndex = 0;
    // 1: fire closes the box with SelectedIndex as its result.
    int CanClose = 1;
    // 1 once the box closed itself.
    int Closing = 0;

    // Makes the box (a single "Ok" for no choices; border 1 = the inactive box picture) and
    // shows it as the active dialog.
    static Ref<TMessageBoxMenuDialog> Create(const std::string& text, const std::string& title,
                                             const std::vector<std::string>& choices, int border);

    int Render(float amount, float x, float y, float w, float h) override;
    int Update(float amount, float x, float y, float w, float h) override;
    virtual int RenderDialogGadgets(float amount, float x, float y, float w, float h);
    virtual int Show();

protected:
    // Space between the text, the gadgets and the choices.
    static constexpr float DIALOG_GAP = 6;
    // Height the gadgets of a derived dialog take between the text and the choices.
    virtual float DialogGadgetsHeight() const { return 0; }
    // Where the drawn text ends, for the gadgets placed under it (set by Render).
    float _textBottom = 0;
    // Fills in text, title, choices and border picture, as every factory does.
    void Prepare(const std::string& text, const std::string& title, const std::vector<std::string>& choices,
                 int border);
    // Posts the result and closes the box.
    void Finish();
};
