#include "platform/gui/gui_window.h"

#include "platform/gui/gui_events.h"
#include "platform/gui/gui_keys.h"
#include "platform/gui/layout_group.h"
#include "platform/gui/menu_bar.h"
#include "platform/gui/tool_bar.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>

namespace {

constexpr int MENU_BAR_HEIGHT = 25;
constexpr int TOOL_BAR_HEIGHT = 28;
constexpr int STATUS_BAR_HEIGHT = 20;

// The character a key press types, for keys that type one (Enter and Backspace included);
// 0 with Control, Alt or the system key held.
int TypedCharacter()
{
    if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return 0;
    if (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) return KEY_ENTER;
    if (Fl::event_key() == FL_BackSpace) return KEY_BACKSPACE;
    if (Fl::event_length() != 1) return 0;
    return static_cast<unsigned char>(Fl::event_text()[0]);
}

// Keys that reached no gadget: queued as typed characters (called once per key by the toolkit).
int QueueTypedKey(int event)
{
    if (event == FL_SHORTCUT) PostTypedChar(TypedCharacter());
    return 0;
}

}  // namespace

class TWindowWidget : public Fl_Double_Window {
public:
    TWindowWidget(int width, int height, const char* title) : Fl_Double_Window(width, height, title)
    {
        end();
        callback(Closed);
    }
    TGadget* Gadget = nullptr;

    int handle(int event) override
    {
        // Hot keys win over menu shortcuts and the gadgets' own keys.
        if (event == FL_SHORTCUT &&
            RaiseHotKey(KeyFromToolkit(Fl::event_key()), ModifiersFromToolkit(Fl::event_state()))) {
            PostTypedChar(TypedCharacter());
            return 1;
        }
        return Fl_Double_Window::handle(event);
    }

    void resize(int x, int y, int width, int height) override
    {
        const bool sized = width != w() || height != h();
        Fl_Double_Window::resize(x, y, width, height);
        // While one waits, the further steps of a drag post none.
        if (sized && shown() && Gadget) PostGuiEventOnce({EVENT_WINDOWSIZE, Gadget});
    }

private:
    static void Closed(Fl_Widget* widget, void*)
    {
        // Escape is the toolkit's way of closing; here only the close button closes.
        if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
        auto* window = static_cast<TWindowWidget*>(widget);
        PostGuiEvent({EVENT_WINDOWCLOSE, window->Gadget});
    }
};

std::shared_ptr<TGuiWindow> TGuiWindow::Create(const std::string& title, int width, int height, TWindowStyle style)
{
    static const bool handlerInstalled = [] {
        Fl::add_handler(QueueTypedKey);
        return true;
    }();
    (void)handlerInstalled;
    Fl_Group::current(nullptr);
    auto* widget = new TWindowWidget(width, height, nullptr);
    std::shared_ptr<TGuiWindow> window(new TGuiWindow(widget, style));
    window->SetTitle(title);
    window->SetClientSize(width, height);
    return window;
}

TGuiWindow::TGuiWindow(TWindowWidget* widget, TWindowStyle style) : TGadget(widget), window_(widget), style_(style)
{
    window_->Gadget = this;
    client_ = new TLayoutGroup(0, 0, window_->w(), window_->h());
    window_->add(client_);
    if (style_.Menu) {
        menuBar_ = std::make_unique<TMenuBar>(*this);
        window_->add(menuBar_->Widget());
    }
    if (style_.Status) {
        auto* status = new Fl_Box(0, 0, 0, 0);
        status->box(FL_THIN_DOWN_BOX);
        status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        status->labelsize(12);
        window_->add(status);
        status_ = status;
    }
    window_->resizable(client_);
    Arrange();
}

TGuiWindow::~TGuiWindow()
{
    menuBar_.reset();
    toolBar_.reset();
    // Deleting the window deletes every widget inside it.
    delete window_;
}

Fl_Group* TGuiWindow::ClientGroup() const { return client_; }

void TGuiWindow::Arrange()
{
    const int width = window_->w();
    int top = 0;
    if (menuBar_) {
        menuBar_->Widget()->resize(0, 0, width, MENU_BAR_HEIGHT);
        top += MENU_BAR_HEIGHT;
    }
    if (toolBar_) {
        toolBar_->Widget()->resize(0, top, width, TOOL_BAR_HEIGHT);
        top += TOOL_BAR_HEIGHT;
    }
    const int bottom = status_ ? STATUS_BAR_HEIGHT : 0;
    if (status_) status_->resize(0, window_->h() - bottom, width, bottom);
    client_->resize(0, top, width, window_->h() - top - bottom);
    // The toolkit resizes the bars from these sizes when the user resizes the window.
    window_->init_sizes();
}

void TGuiWindow::SetTitle(const std::string& title)
{
    // Windows refresh their title on every event; the display hears only of changes.
    if (title != Title()) window_->copy_label(title.c_str());
}

std::string TGuiWindow::Title() const { return window_->label() ? window_->label() : ""; }

void TGuiWindow::SetStatusText(const std::string& text)
{
    if (status_ && text != StatusText()) status_->copy_label(text.c_str());
}

std::string TGuiWindow::StatusText() const { return status_ && status_->label() ? status_->label() : ""; }

void TGuiWindow::SetClientSize(int width, int height)
{
    const int bars = (menuBar_ ? MENU_BAR_HEIGHT : 0) + (toolBar_ ? TOOL_BAR_HEIGHT : 0) + (status_ ? STATUS_BAR_HEIGHT : 0);
    window_->size(width, height + bars);
    Arrange();
    if (style_.Resizable)
        window_->size_range(64, 64 + bars);
    else
        window_->size_range(window_->w(), window_->h(), window_->w(), window_->h());
}

int TGuiWindow::ClientWidth() const { return client_->w(); }
int TGuiWindow::ClientHeight() const { return client_->h(); }

void TGuiWindow::CenterOnDesktop()
{
    int x = 0, y = 0, width = 0, height = 0;
    Fl::screen_work_area(x, y, width, height);
    window_->position(x + (width - window_->w()) / 2, y + (height - window_->h()) / 2);
}

bool TGuiWindow::Visible() const { return window_->shown() && window_->visible(); }

void TGuiWindow::Show() { window_->show(); }

void TGuiWindow::Hide() { window_->hide(); }

void TGuiWindow::SetPointer(int shape)
{
    if (!window_->shown()) return;
    switch (shape) {
    case POINTER_CROSS: window_->cursor(FL_CURSOR_CROSS); break;
    case POINTER_HAND: window_->cursor(FL_CURSOR_HAND); break;
    case POINTER_WAIT: window_->cursor(FL_CURSOR_WAIT); break;
    default: window_->cursor(FL_CURSOR_DEFAULT); break;
    }
}

TToolBar& TGuiWindow::CreateToolBar(const TPixmap& strip, int iconSize, const std::vector<std::string>& tips)
{
    toolBar_ = std::make_unique<TToolBar>(strip, iconSize, tips);
    window_->add(toolBar_->Widget());
    // The client area gives the bar its room, the window keeps its size.
    const int clientWidth = ClientWidth(), clientHeight = ClientHeight() - TOOL_BAR_HEIGHT;
    SetClientSize(clientWidth, clientHeight);
    return *toolBar_;
}
