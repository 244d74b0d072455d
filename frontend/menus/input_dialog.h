#pragma once
// A message box with a one-line text box above "Ok" and "Cancel". Up/down/left/right move
// between the text box and the choices; fire on a choice closes it (Cancel = 1), fire or
// Enter in the text box does not. The typed text is in Value.
#include "frontend/menus/menu_text_box.h"
#include "frontend/menus/message_box_dialog.h"

class TMessageBoxInputDialog : public TMessageBoxMenuDialog {
public:
    std::string Value;
    Ref<TTextBoxMenuElement> InputBox;
    // 0 the text box, 1 to n the n-th choice.
    int SelectedGadget = 0;

    static Ref<TMessageBoxInputDialog> CreateInputDialog(const std::string& text, const std::string& title);
    int Update(float amount, float x, float y, float w, float h) override;
    int RenderDialogGadgets(float amount, float x, float y, float w, float h) override;
    int Show() override;

protected:
    // The text box, 16 high.
    float DialogGadgetsHeight() const override { return 16; }
};
