// The property sheet: rows and what they show and store by mode, the named OnGet/OnSet
// methods, file paths made relative to "Bin", how far the rows scroll, and the window's
// delayed writing and scrolling on a private X server with a replaced clock.
#include "editor_palette_fixture.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/gui/controls.h"
#include "platform/gui/form_controls.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_window.h"
#include "platform/reflection.h"
#include "support/gui_input.h"
#include "support/x_server.h"
#include "tools/editor/object_properties_window.h"
#include "tools/editor/property_rows_layout.h"
#include "tools/editor/property_values.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/objects/decal.h"
#include "world/objects/light.h"
#include "world/objects/player_start.h"

#include <FL/Fl_Slider.H>

namespace {

// The lookup goes by the object's own type even through the base reference, and by the registered
// field name such as "_outerRadius", not by the caption that the sheet shows.
const TField& FieldOf(const TObject& object, const std::string& name)
{
    const TField* field = TypeIdOf(object)->FindField(name);
    EXPECT_TRUE(field) << name;
    return *field;
}

using PropertyValuesTest = EditorPaletteFixture;

TEST_F(PropertyValuesTest, RowsCaptionsAndConversionsByMode)
{
    TLight light;
    std::vector<std::string> rows;
    for (const TField* field : TypeIdOf(light)->Fields())
        if (HasPropertyRow(*field)) rows.push_back(field->Name);
    // The sum is zero only if neither X nor Z has a row, so the position fields stay out of the
    // sheet.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "X") + std::count(rows.begin(), rows.end(), "Z"), 0);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "DynamicGroup"), rows.end());
    // The caption comes from the "name" metadata with a colon added, not from the field's name in
    // code.
    EXPECT_EQ(PropertyCaption(FieldOf(light, "DynamicGroup").Meta("name")), "Dynamic Group:");

    struct TIntRowCase {
        const char* Text;
        int Stored;
    };
    const TField& radius = FieldOf(light, "_outerRadius");
    const TPropertyRowMeta radiusMeta = ReadPropertyRowMeta(radius);
    // "$" starts a hexadecimal number and "%" a binary one: $1F is 16 + 15 = 31 and %101 is 4 + 1
    // = 5. Text that is no number stores 0.
    for (const TIntRowCase& c : {TIntRowCase{"$1F", 31}, {"%101", 5}, {"abc", 0}, {"-12", -12}}) {
        StorePropertyText(light, radius, radiusMeta, c.Text);
        EXPECT_EQ(light._outerRadius, c.Stored) << c.Text;
    }
    const TField& falloff = FieldOf(light, "_falloff");
    StorePropertyText(light, falloff, ReadPropertyRowMeta(falloff), "0.25");
    EXPECT_FLOAT_EQ(light._falloff, 0.25f);
    // Compared with FloatToText so that the test doesn't fix the number of decimals itself.
    EXPECT_EQ(PropertyText(light, falloff, ReadPropertyRowMeta(falloff)), FloatToText(0.25f));

    const TField& enabled = FieldOf(light, "Enabled");
    EXPECT_EQ(enabled.Meta("items"), "False,True");
    // The choice is the index into the items "False,True", and that index is what the field
    // stores.
    StorePropertyChoice(light, enabled, ReadPropertyRowMeta(enabled), 0);
    EXPECT_EQ(PropertyChoice(light, enabled, ReadPropertyRowMeta(enabled)), 0);
    StorePropertyChoice(light, enabled, ReadPropertyRowMeta(enabled), 1);
    EXPECT_EQ(light.Enabled, 1);

    // Image rows show the image's url and load what is typed; an unloadable path stores none.
    const TField& image = FieldOf(light, "Image");
    StorePropertyText(light, image, ReadPropertyRowMeta(image), "pak::Bin\\Graphics\\door.ini");
    ASSERT_TRUE(light.Image);
    EXPECT_EQ(light.Image->Width, 8);
    EXPECT_EQ(PropertyText(light, image, ReadPropertyRowMeta(image)), "pak::Bin\\Graphics\\door.ini");
    // An image is already set at this point, so this shows that a failed load clears it and
    // doesn't keep the old one.
    StorePropertyText(light, image, ReadPropertyRowMeta(image), "pak::Bin\\Graphics\\none.png");
    EXPECT_FALSE(light.Image);
}

TEST_F(PropertyValuesTest, AnimationRowsAreBoundsChecked)
{
    TDecal decal;
    decal.Image = LoadINIImage("pak::Bin\\Graphics\\door.ini");
    ASSERT_TRUE(decal.Image);
    // The image now has one animation. Choices count from 1, so choice 1 is "open" and choice 2 is
    // already past the end.
    decal.Image->AddAnimation(TAnimation::Create("open", 0, 0, 100, 0));
    const TField& field = FieldOf(decal, "_defaultAnimation");
    const TPropertyRowMeta meta = ReadPropertyRowMeta(field);
    StorePropertyChoice(decal, field, meta, 1);
    ASSERT_TRUE(decal._defaultAnimation);
    EXPECT_EQ(decal._defaultAnimation->Name, "open");
    EXPECT_EQ(PropertyChoice(decal, field, meta), 1);
    // "open" is still set here; a choice out of range must clear the field and not leave the
    // previous animation in place.
    StorePropertyChoice(decal, field, meta, 2);
    EXPECT_FALSE(decal._defaultAnimation) << "no second animation";
    StorePropertyChoice(decal, field, meta, -1);
    EXPECT_FALSE(decal._defaultAnimation);
    // Choice 1 was valid a moment ago; without the image there is no list to look it up in, and
    // the field must end up empty.
    decal.Image.reset();
    StorePropertyChoice(decal, field, meta, 1);
    EXPECT_FALSE(decal._defaultAnimation) << "an entity without image has none";
}

TEST_F(PropertyValuesTest, NamedMethodsRunThroughTheRegistry)
{
    auto map = CreateMap();
    for (int i = 0; i < 2; ++i) map->AddLayer(CreateLayer());
    map->Width = 6;
    map->Height = 3;
    // Width and Height are both set before this one call, and the checks below expect both in the
    // layer: the method named for Width passes on the whole size.
    RunPropertyMethod(*map, FieldOf(*map, "Width").Meta("OnSet"));
    EXPECT_EQ(map->Layer(1)->Width, 6);
    EXPECT_EQ(map->Layer(1)->Height, 3);
    // The map's own width is spoiled on purpose. OnGet_Size has to bring back 6 from the layers,
    // which still have their size.
    map->Width = 0;
    RunPropertyMethod(*map, "OnGet_Size");
    EXPECT_EQ(map->Width, 6);
    // An unknown name must do nothing; the test would fail here if it threw.
    RunPropertyMethod(*map, "NoSuchMethod");

    TPlayerStart start;
    EXPECT_EQ(FieldOf(start, "_playerID").Meta("OnSet"), "OnSet_PlayerID");
    EXPECT_TRUE(TypeIdOf(start)->FindMethod("onset_playerid")) << "found without regard to case";
}

TEST_F(PropertyValuesTest, ChosenFilesMustLieInsideBin)
{
    const std::string folder = dir_.Path().string();
    // A link that lies inside "Bin" but leads out of it. A comparison of the path's text alone
    // would accept files below it.
    std::filesystem::create_directory_symlink("/tmp", "Bin/Graphics/outside");
    struct TPathCase {
        std::string Chosen;
        std::string Stored;
    };
    // The folder is matched without regard to case and with either slash; the result starts with
    // "Bin" while the rest keeps its spelling, as "GRAPHICS" shows. "Binary" only shares the first
    // letters, and "Bin" itself names no file inside it, so both give an empty url.
    const TPathCase cases[] = {
        {folder + "/Bin/Graphics/door.ini", "pak::Bin\\Graphics\\door.ini"},
        {folder + "/bin/GRAPHICS/door.ini", "pak::Bin\\GRAPHICS\\door.ini"},
        {folder + "\\Bin\\Graphics\\door.ini", "pak::Bin\\Graphics\\door.ini"},
        {folder + "/Bin/../../x", ""},
        {folder + "/Bin/Graphics/outside/x.png", ""},
        {folder + "/Binary/x.png", ""},
        {folder + "/Bin", ""},
        {"/etc/passwd", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(BinRelativeUrl(c.Chosen, folder), c.Stored) << c.Chosen;
}

TEST(PropertyRowsLayout, TheLastRowScrollsWhollyIntoView)
{
    struct TScrollCase {
        int Rows, ViewHeight;
    };
    for (const TScrollCase c : {TScrollCase{23, 463}, {23, 200}, {23, 40}, {3, 463}, {0, 463}}) {
        // With rows 25 pixels high, 23 rows end at 5 + 575 = 580, and unscrolled the last one has
        // its top at 560. In a view of 463 pixels the range must then lie between 120, where the
        // caption's foot just shows, and 560, where the row's top reaches the edge.
        const int rowsEnd = 5 + c.Rows * PROPERTY_ROW_HEIGHT;
        const int range = PropertyScrollRange(rowsEnd, c.ViewHeight);
        EXPECT_GE(range, 0);
        // Without rows there is no last row to bring into view; the range only must not be
        // negative.
        if (c.Rows == 0) continue;
        // The panel of rows starts at 5 and moves up by the value; a row's caption reaches 23
        // pixels below the row's top.
        const int lastRowTop = 5 - range + rowsEnd - PROPERTY_ROW_HEIGHT;
        EXPECT_GE(lastRowTop, 0) << c.Rows << " rows in " << c.ViewHeight;
        EXPECT_LE(lastRowTop + 23, c.ViewHeight) << c.Rows << " rows in " << c.ViewHeight;
    }
}

// The window itself, on a display of its own.
class PropertiesWindowTest : public EditorPaletteFixture {
protected:
    // The order matters: the server must run before DISPLAY can name it, and DISPLAY must be set
    // before the first window makes the toolkit open its display.
    void SetUp() override
    {
        if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        // A screen the editor is used on, which holds the whole window.
        ASSERT_TRUE(server_.Start("1024x768x24"));
        display_ = std::make_unique<TScopedEnv>("DISPLAY", server_.Display());
        EditorPaletteFixture::SetUp();
        // Time stands still unless a test changes now_, so the delay before writing can be checked
        // to the millisecond. The callback captures the fixture and is removed in TearDown.
        SetClockSource([this] { return now_; });
        parent_ = TGuiWindow::Create("Editor", 600, 500, {});
        window_.Initialize(*parent_, nullptr);
    }
    void TearDown() override
    {
        SetClockSource(nullptr);
        // Events still queued would refer to gadgets of this test's window, which is about to be
        // destroyed.
        DiscardGuiEvents(nullptr);
        EditorPaletteFixture::TearDown();
    }
    // Rows are found by the name the sheet gives them, such as "Outer Radius". An unknown name
    // throws, and so does the cast when the row's main gadget is no text field. Closing the window
    // empties the list, so the reference must not be used after that.
    TTextField& TextRow(const std::string& name)
    {
        for (const auto& item : window_._items)
            if (item->Name == name) return dynamic_cast<TTextField&>(*item->MainGadget);
        throw std::runtime_error("no row " + name);
    }
    // Hands the window what the toolkit posted once the display has answered, as the
    // editor's loop does.
    void Deliver()
    {
        // The flush sends pending drawing and requests, and XSync waits until the server has
        // handled them, so that events such as a resize have arrived before the pump reads them.
        // The loop then runs until the queue is empty, which includes events posted while others
        // are handled.
        Fl::flush();
        XSync(fl_display, False);
        PumpGui();
        while (const auto event = PollGuiEvent()) window_.ProcessEvent(*event);
    }
    // Moves the scroll bar to one end of its range as a drag of its knob past that end does.
    void ScrollToEnd(bool bottom)
    {
        auto* bar = static_cast<Fl_Slider*>(window_._scrollBar->Widget());
        bar->value(bottom ? bar->maximum() : bar->minimum());
        // Setting a value from code doesn't run an FLTK widget's callback, so it is called by hand
        // as a drag would do.
        bar->do_callback();
        Deliver();
    }
    // Whether the row shows whole inside the window, left of the scroll bar.
    bool RowInView(const TMapPropertyItem& row) const
    {
        // The bar's left edge is the right limit for the rows; a gadget that reaches below it
        // counts as hidden. Positions are relative to the window, so the top limit is 0 and the
        // bottom one the client height.
        const Fl_Widget* bar = window_._scrollBar->Widget();
        const TGadget* gadgets[] = {row.Label.get(), row.MainGadget.get(), row.ButtonGadget.get()};
        for (const TGadget* gadget : gadgets) {
            // Not every row has a button, so that pointer may be null.
            if (!gadget) continue;
            const Fl_Widget* widget = gadget->Widget();
            if (widget->x() < 0 || widget->y() < 0 || widget->x() + widget->w() > bar->x() ||
                widget->y() + widget->h() > window_._window->ClientHeight())
                return false;
        }
        return true;
    }
    // Pixels the window shows now that it would not show when drawn afresh.
    int StalePixels()
    {
        // The first picture is taken after only the pending drawing is done, the second after a
        // forced redraw of the whole window. A pixel that differs was left behind by an earlier
        // state. The order can't be changed, because the full redraw wipes such traces.
        auto* window = static_cast<Fl_Window*>(window_._window->Widget());
        Fl::flush();
        const auto shown = ScreenPixels(window);
        window->redraw();
        Fl::flush();
        const auto fresh = ScreenPixels(window);
        int stale = 0;
        for (int y = 0; y < window->h(); ++y)
            for (int x = 0; x < window->w(); ++x) stale += shown->ReadPixel(x, y) != fresh->ReadPixel(x, y) ? 1 : 0;
        return stale;
    }
    // Types into the row as the toolkit reports it: the field posts its action.
    void Type(const std::string& name, const std::string& text)
    {
        TTextField& field = TextRow(name);
        field.SetText(text);
        // The event goes straight to the window and not through the queue, so a test needs no
        // Deliver after typing.
        window_.ProcessEvent({EVENT_GADGETACTION, &field});
    }

    // Members are destroyed in reverse order: the windows go first, then DISPLAY is restored, and
    // the server stops last, while nothing uses it any more.
    TPrivateXServer server_;
    std::unique_ptr<TScopedEnv> display_;
    int64_t now_ = 100000;
    std::shared_ptr<TGuiWindow> parent_;
    TObjectPropertiesWindow window_;
};

TEST_F(PropertiesWindowTest, EditsAreWrittenLateToTheObjectTheyWereMadeFor)
{
    auto first = std::make_shared<TLight>();
    auto second = std::make_shared<TLight>();
    window_.SetObject(first, 0);
    window_.ShowDialog();
    EXPECT_EQ(window_._items.front()->Name, "Name");
    for (const auto& item : window_._items) EXPECT_NE(item->Name, "X");
    EXPECT_EQ(window_._items.front()->Label->Text(), "Name:");
    const int rows = static_cast<int>(window_._items.size());
    // Rows start 5 pixels down and take 25 each, so four rows would end at 105.
    EXPECT_EQ(window_._storedOffset, 5 + rows * 25);

    Type("Name", "porch");
    // The delay has to be exceeded: a tick at exactly 1500 ms writes nothing, and one at 1501 ms
    // does.
    now_ += 1500;
    window_.ProcessEvent({EVENT_TIMERTICK, nullptr});
    EXPECT_EQ(first->Name, "") << "not before 1.5 s";
    now_ += 1;
    window_.ProcessEvent({EVENT_TIMERTICK, nullptr});
    EXPECT_EQ(first->Name, "porch");

    // $50 is 5 x 16 = 80. The clock doesn't move before the object is switched, so the switch
    // itself must write the pending edit, and to the first light.
    Type("Outer Radius", "$50");
    window_.SetObject(second, 0);
    EXPECT_EQ(first->_outerRadius, 80) << "the pending edit went to the object it was made on";
    EXPECT_NE(second->_outerRadius, 80);
    EXPECT_EQ(TextRow("Outer Radius").Text(), FieldOf(*second, "_outerRadius").GetString(*second));

    // Closing writes what is pending and empties the sheet.
    Type("Name", "gate");
    EXPECT_EQ(window_.ProcessEvent({EVENT_WINDOWCLOSE, window_._window.get()}), 1);
    // Closing wrote the edit at once; the clock has not moved since it was typed.
    EXPECT_EQ(second->Name, "gate");
    EXPECT_FALSE(window_.Object());
    EXPECT_TRUE(window_._items.empty());
    EXPECT_FALSE(window_.Visible());
}

TEST_F(PropertiesWindowTest, TheMapsSizeRowsResizeItsLayers)
{
    auto map = CreateMap();
    for (int i = 0; i < EDITOR_LAYER_COUNT; ++i) map->AddLayer(CreateLayer());
    window_.SetObject(map, 0);
    window_.ShowDialog();
    // Both edits are still pending when the window closes, so the second must not push out the
    // first. %1000 is 8.
    Type("Width", "12");
    Type("Height", "%1000");
    EXPECT_EQ(window_.ProcessEvent({EVENT_WINDOWCLOSE, window_._window.get()}), 1);
    EXPECT_EQ(GetMapWidth(*map, 0), 12);
    EXPECT_EQ(GetMapHeight(*map, 0), 8);
}

TEST_F(PropertiesWindowTest, EveryRowOfTheMapScrollsIntoViewAtEveryWindowSize)
{
    auto map = CreateMap();
    window_.SetObject(map, 0);
    window_.ShowDialog();
    Deliver();
    // Scrolled down first, so that the value of 0 expected after the change of object can only
    // come from a reset.
    ScrollToEnd(true);
    auto next = CreateMap();
    window_.SetObject(next, 0);
    EXPECT_EQ(window_._scrollBar->Value(), 0) << "another map's rows start at the top";
    EXPECT_TRUE(RowInView(*window_._items.front()));
    // The checks below take the last item for the bottom row; this makes sure the list is complete
    // and in the expected order.
    ASSERT_EQ(window_._items.back()->Name, "Spawn+Timeslot");

    struct TSizeCase {
        int Width, Height;
        bool AllRowsFit;
    };
    // The first size, a shorter window and one that holds every row; each starts scrolled to
    // the end of the one before.
    for (const TSizeCase c : {TSizeCase{381, 463, false}, {381, 200, false}, {500, 700, true}}) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        const TGuiWindow& window = *window_._window;
        window_._window->SetShape(window.X(), window.Y(), c.Width, c.Height);
        // The window learns its new size from an event, so the layout can be checked only after
        // delivery.
        Deliver();
        const Fl_Widget* bar = window_._scrollBar->Widget();
        EXPECT_EQ(std::vector<int>({bar->x() + bar->w(), bar->y(), bar->h()}),
                  std::vector<int>({window.ClientWidth(), 0, window.ClientHeight()}))
            << "the scroll bar fills the window's right edge";
        const double knob = static_cast<const Fl_Slider*>(bar)->slider_size();
        if (c.AllRowsFit) {
            for (const auto& row : window_._items) EXPECT_TRUE(RowInView(*row)) << row->Name;
            EXPECT_EQ(knob, 1.0);
        } else {
            // The knob's size is the view's height over the rows' end plus 20 pixels. With rows
            // ending at 580 and 463 pixels in view that is 463 / 600, about 0.77.
            EXPECT_NEAR(knob, window.ClientHeight() / (window_._storedOffset + 20.0), 1e-6)
                << "the knob is the share of the rows in view";
        }
        // The first touch after the resize already has the range of the new size.
        ScrollToEnd(true);
        EXPECT_TRUE(RowInView(*window_._items.back()));
        ScrollToEnd(false);
        EXPECT_TRUE(RowInView(*window_._items.front()));
        // Back to the bottom, so that the rows have just moved over the whole range when the
        // pixels are compared.
        ScrollToEnd(true);
        EXPECT_EQ(StalePixels(), 0) << "the rows moved without leaving traces";
    }
}

TEST_F(PropertiesWindowTest, AFileOutsideBinIsRefused)
{
    std::vector<std::string> notices;
    // This path passes through "Bin" but leaves it again. The dialog callback holds the variable
    // by reference, so giving it a new value later changes what the next dialog returns.
    std::string chosen = (dir_.Path() / "Bin/../../elsewhere.png").string();
    SetDialogBackend({[&](const std::string& text, bool) { notices.push_back(text); }, nullptr, nullptr,
                      [&](const std::string&, const std::string&, bool, const std::string&) { return chosen; }});
    auto light = std::make_shared<TLight>();
    window_.SetObject(light, 0);
    TMapPropertyItem* imageRow = nullptr;
    for (const auto& item : window_._items)
        if (item->Mode == "image") imageRow = item.get();
    ASSERT_TRUE(imageRow && imageRow->ButtonGadget);
    window_.ProcessEvent({EVENT_GADGETACTION, imageRow->ButtonGadget.get()});
    EXPECT_EQ(notices, std::vector<std::string>{"File must be relative to the bin directory."});
    // A refused file leaves the row as it was, here empty.
    EXPECT_EQ(TextRow("Image").Text(), "");
    chosen = (dir_.Path() / "Bin/Graphics/door.ini").string();
    window_.ProcessEvent({EVENT_GADGETACTION, imageRow->ButtonGadget.get()});
    EXPECT_EQ(TextRow("Image").Text(), "pak::Bin\\Graphics\\door.ini");
    // The callbacks refer to local variables of this test, which are gone by the time TearDown
    // runs, so they are removed here.
    SetDialogBackend({});
}

}  // namespace
