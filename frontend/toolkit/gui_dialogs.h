#pragma once
// Three ready-made dialogs, each owning a centred top-level window that becomes the modal
// window as soon as it is made: a message box with "Ok" or "Yes"/"No", a progress box, and
// an input box with a one-line text box and "Ok".
#include "frontend/toolkit/gui_control.h"

#include <string>

class TButton;
class TLabel;
class TProgressBar;
class TTextBox;

// What the three share: the window they own, which goes with them.
class TDialogControl : public TControl {
public:
    Ref<TWindow> Window;

    void Dispose() override;

protected:
    // A top-level window of the size, centred in the current resolution and made modal.
    void OpenCentredWindow(const std::string& title, int width, int height);
};

class TMessageBox : public TDialogControl {
public:
    static constexpr int TYPE_NO_BUTTONS = 0;
    static constexpr int TYPE_OK = 1;
    static constexpr int TYPE_YES_NO = 2;
    static constexpr int RETURN_OK = 1;
    static constexpr int RETURN_CANCEL = 2;

    Ref<TLabel> Label;
    Ref<TButton> OkButton;
    Ref<TButton> CancelButton;
    int ReturnState = RETURN_OK;
    int Closed = 0;

    static Ref<TMessageBox> Create(const std::string& text, const std::string& title, int type);
    void Update(float x, float y) override;
};

class TProgressBox : public TDialogControl {
public:
    Ref<TLabel> Label;
    Ref<TProgressBar> ProgressBar;

    static Ref<TProgressBox> Create(const std::string& text, const std::string& title);
    void UpdateState(const std::string& text, float progress);
};

class TInputBox : public TDialogControl {
public:
    Ref<TLabel> Label;
    Ref<TButton> OkButton;
    Ref<TTextBox> InputBox;

    static Ref<TInputBox> Create(const std::string& text, const std::string& title);
    void Update(float x, float y) override;
};
