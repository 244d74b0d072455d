/*
 * Connects an FLTK OpenGL widget to the 2D drawing layer. TCanvasWidget records pointer events and
 * posts them, and it turns the toolkit's draw request into a queued paint event, whose handler
 * calls Activate, draws and calls Present. The graphics device reaches the widget through
 * TCanvasSurface, which tracks the widget's deletion: afterwards sizes read as 0 and calls do
 * nothing.
 */
#include "platform/gui/canvas.h"

#include "platform/graphics/gl_graphics.h"
#include "platform/graphics/gl_surface.h"
#include "platform/gui/gui_events.h"

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>

class TCanvasWidget : public Fl_Gl_Window {
public:
    TCanvasWidget() : Fl_Gl_Window(0, 0, 0, 0) { mode(FL_RGB8 | FL_DOUBLE | FL_ALPHA); end(); }

    TGadget* Gadget = nullptr;
    TCanvasPointer Pointer;

    int handle(int event) override
    {
        switch (event) {
        case FL_PUSH:
        case FL_RELEASE: {
            const bool down = event == FL_PUSH;
            if (Fl::event_button() == FL_LEFT_MOUSE) {
                Pointer.Left = down;
                // Stays set after the release, so a quick click between two readings is not lost;
                // TakePointer clears it.
                Pointer.LeftPressed = Pointer.LeftPressed || down;
            } else if (Fl::event_button() == FL_RIGHT_MOUSE) {
                Pointer.Right = down;
            }
            Follow();
            break;
        }
        case FL_ENTER: Pointer.Inside = true, Follow(); break;
        case FL_LEAVE: Pointer.Inside = false; break;
        case FL_MOVE:
        case FL_DRAG: Follow(); break;
        case FL_MOUSEWHEEL: break;
        default: return Fl_Gl_Window::handle(event);
        }
        PostPointerEvent(*Gadget, *this, event);
        // FLTK sends drags and the release only to a widget that accepted the push, and moves only
        // to one that accepted the enter event.
        return 1;
    }

    // The toolkit asks the canvas to draw: the program's paint handler does it.
    void flush() override { PostGuiEventOnce({EVENT_GADGETPAINT, Gadget}); }
    // The inherited flush would call this; the override above does not, since painting happens
    // later in the event handler.
    void draw() override {}

private:
    void Follow()
    {
        Pointer.X = Fl::event_x();
        Pointer.Y = Fl::event_y();
    }
};

namespace {

// The canvas as the drawing device sees it; it outlives nothing, the widget may go first.
class TCanvasSurface : public TGLSurface {
public:
    explicit TCanvasSurface(TCanvasWidget* widget) : widget_(widget), tracker_(widget) {}
    int Width() const override { return Live() ? widget_->pixel_w() : 0; }
    int Height() const override { return Live() ? widget_->pixel_h() : 0; }
    void MakeCurrent() override
    {
        if (Live()) widget_->make_current();
    }
    void SwapBuffers(int) override
    {
        if (Live()) widget_->swap_buffers();
    }
    int MouseX() const override { return Live() ? widget_->Pointer.X : 0; }
    int MouseY() const override { return Live() ? widget_->Pointer.Y : 0; }

private:
    bool Live() const { return !tracker_.deleted(); }
    TCanvasWidget* widget_;
    mutable Fl_Widget_Tracker tracker_;  // its query is not marked const
};

}  // namespace

std::shared_ptr<TCanvas> TCanvas::Create(int x, int y, int width, int height, TGadget& parent)
{
    auto* widget = new TCanvasWidget();
    std::shared_ptr<TCanvas> canvas(new TCanvas(widget, &parent, x, y, width, height));
    // The canvas wraps an existing widget, so this link can only be set afterwards. It must be in
    // place before pointer events arrive, because handle dereferences it.
    widget->Gadget = canvas.get();
    return canvas;
}

TCanvas::~TCanvas()
{
    // Another canvas may have been activated since; its device must stay current.
    if (graphics_ && CurrentGraphicsDevice() == graphics_) SetCurrentGraphics(nullptr);
}

TCanvasWidget& TCanvas::Canvas() const { return *static_cast<TCanvasWidget*>(Widget()); }

bool TCanvas::Activate()
{
    TCanvasWidget& widget = Canvas();
    // Hidden parents count too: visible_r checks the whole chain. The GL context needs a shown
    // window.
    if (!widget.shown() || !widget.visible_r() || widget.w() <= 0 || widget.h() <= 0) return false;
    if (!graphics_) {
        graphics_ = std::make_shared<TGLGraphics>(std::make_shared<TCanvasSurface>(&widget));
        // GL entry points are the same for every context of the display: loaded once.
        static const bool extensionsLoaded = graphics_->InitExtensions();
        (void)extensionsLoaded;
    } else {
        graphics_->FitSurface();
    }
    SetCurrentGraphics(graphics_);
    return true;
}

void TCanvas::Present()
{
    if (graphics_) graphics_->Flip(0);
}

TCanvasPointer TCanvas::TakePointer()
{
    TCanvasPointer pointer = Canvas().Pointer;
    Canvas().Pointer.LeftPressed = false;
    return pointer;
}

const TCanvasPointer& TCanvas::Pointer() const { return Canvas().Pointer; }

void TCanvas::Show()
{
    TGadget::Show();
    // A canvas shown again has a new context; it must paint before it shows anything.
    Redraw();
}
