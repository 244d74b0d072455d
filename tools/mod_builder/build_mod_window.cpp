/*
 * Runs two modal windows: one gathers the details of a mod package and builds it, the other shows
 * the resulting link. The field rules live in BuildModFieldsHint, whose lines are shown as hints
 * and whose empty result enables the build button. Both windows go through RunModalWindow, which
 * passes events to their ProcessEvent until it returns 1 or the window is closed. Initialize must
 * be called before ShowDialog, since it creates the window and stores the parent.
 */
#include "tools/mod_builder/build_mod_window.h"

#include "net/game_info.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/gui/controls.h"
#include "platform/gui/form_controls.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_window.h"
#include "platform/gui/modal_scope.h"
#include "platform/text.h"

#include <iterator>
#include <utility>

namespace {

// A window 575 wide over a parent at x 100 and 800 wide lands at 100 + 225 / 2 = 212. One larger
// than its parent sticks out on both sides.
void CentreOver(TGuiWindow& window, const TGuiWindow& parent, int width, int height)
{
    window.SetShape(parent.X() + (parent.Width() - width) / 2, parent.Y() + (parent.Height() - height) / 2, width,
                    height);
}

}  // namespace

// Gives at most two lines, the text fields first and the output path second; no lines means that
// everything is filled in.
std::vector<std::string> BuildModFieldsHint(const std::string& author, const std::string& description,
                                            const std::string& version, const std::string& output)
{
    // Counts code points after trimming, not bytes: a lone "é" takes two bytes in UTF-8 but is
    // still too short.
    const auto tooShort = [](const std::string& text) { return Utf8ToCodePoints(Trim(text)).size() < 2; };
    std::vector<std::string> shortFields;
    for (const auto& [name, text] : {std::pair{"Author", &author}, {"Description", &description}, {"Version", &version}})
        if (tooShort(*text)) shortFields.emplace_back(name);
    std::vector<std::string> lines;
    if (!shortFields.empty()) {
        std::string names;
        // Three names become "Author, Description and Version", two are joined by " and " alone.
        for (std::size_t i = 0; i < shortFields.size(); ++i)
            names += (i == 0 ? "" : i + 1 == shortFields.size() ? " and " : ", ") + shortFields[i];
        lines.push_back(names + (shortFields.size() == 1 ? " needs at least 2 characters."
                                                         : " need at least 2 characters each."));
    }
    if (tooShort(output)) lines.emplace_back("Choose the output file with the \"...\" button.");
    return lines;
}

// Asks the hint itself, so the two can't disagree about what counts as complete.
bool BuildModFieldsComplete(const std::string& author, const std::string& description, const std::string& version,
                            const std::string& output)
{
    return BuildModFieldsHint(author, description, version, output).empty();
}

// Blocks until the window is closed or processEvent returns 1, then hides the window but doesn't
// destroy it; the caller keeps ownership.
void RunModalWindow(TGuiWindow& window, TGuiWindow& parent, const std::function<int(const TGuiEvent&)>& processEvent,
                    const std::function<void(const TGuiEvent&)>& paintBehind)
{
    // Lasts until the function returns, so it also covers the Hide call at the end.
    TModalScope scope(parent);
    window.Show();
    for (;;) {
        const auto event = NextGuiEvent();
        if (!event) continue;
        if (event->Id == EVENT_WINDOWCLOSE && event->Source == &window) break;
        // With paintBehind set, paint events go there alone and never reach processEvent.
        if (event->Id == EVENT_GADGETPAINT && paintBehind) {
            paintBehind(*event);
            continue;
        }
        if (processEvent(*event) == 1) break;
    }
    window.Hide();
}

void TBuildModWindow::Initialize(TGuiWindow& parent, const std::string& masterHost, int masterPort)
{
    parent_ = &parent;
    _builder.MasterHost = masterHost;
    _builder.MasterPort = masterPort;
    _window = TGuiWindow::Create("Build Mod Package", 575, 275, {false, false, false});
    CentreOver(*_window, parent, 575, 275);
    TGuiWindow& w = *_window;
    introLines_[0] = TGuiLabel::Create("This tool will package any modified or added files (based on the default game.dat "
                                    "files) into a ",
                                    13, 14, 550, 15, w);
    introLines_[1] = TGuiLabel::Create("distributable mod file. Mod files can be installed by each user by placing them into "
                                    "the data/Mod folder.",
                                    12, 29, 550, 15, w);
    authorLabel_ = TGuiLabel::Create("Author", 13, 62, 200, 15, w);
    _authorField = TTextField::Create(16, 78, 233, 20, w);
    descriptionLabel_ = TGuiLabel::Create("Description", 13, 101, 200, 15, w);
    _descriptionField = TTextField::Create(16, 117, 233, 20, w);
    versionLabel_ = TGuiLabel::Create("Version", 12, 140, 200, 15, w);
    _versionField = TTextField::Create(15, 156, 233, 20, w);
    outputLabel_ = TGuiLabel::Create("Output File Path", 270, 62, 200, 15, w);
    _outputField = TTextField::Create(273, 78, 253, 20, w);
    // The path can't be typed; it is set from the file dialog in ProcessEvent.
    _outputField->SetReadOnly(true);
    _outputButton = TGuiButton::Create("...", 532, 78, 22, 20, w);
    _progBar = TGuiProgressBar::Create(16, 212, 437, 23, w);
    _buildButton = TGuiButton::Create("Build Package", 459, 212, 98, 23, w);
    // Stays off until ProcessEvent finds no hint left, which it checks after nearly each event.
    _buildButton->SetEnabled(false);
    // Made with the longest hint, every field empty, so the texts are fitted to it.
    const auto hint = BuildModFieldsHint("", "", "", "");
    for (std::size_t line = 0; line < std::size(_hintLabels); ++line) {
        const int y = 180 + 15 * static_cast<int>(line);
        _hintLabels[line] = TGuiLabel::Create(line < hint.size() ? hint[line] : "", 13, y, 544, 15, w);
    }
    // Reads the first two hint labels, so they must exist by now.
    FitLabelTexts({introLines_[0].get(), introLines_[1].get(), authorLabel_.get(), descriptionLabel_.get(),
                   versionLabel_.get(), outputLabel_.get(), _hintLabels[0].get(), _hintLabels[1].get()});
    // The callback keeps this object's address, so the object must stay in place for as long as
    // the builder may report progress.
    _builder.ShowProgress = [this](float value) {
        _progress = value;
        _progBar->SetProgress(value);
    };
    // Build runs inside ProcessEvent, so the modal loop can't fetch events until it returns; this
    // gives the builder its own way to pump them.
    _builder.PumpEvents = [] { PumpGui(); };
}

// An empty link from the builder skips the result window. The disconnect happens either way, and
// only after the result window has been closed, because ShowDialog blocks.
void TBuildModWindow::BuildMod(const std::string& author, const std::string& description, const std::string& version,
                               const std::string& output, const std::string& link)
{
    const std::string modLink = _builder.Build({author, description, version, output, link});
    if (!modLink.empty()) {
        TBuildModResultWindow result;
        result.PaintBehind = PaintBehind;
        result.Initialize(*_window, modLink);
        result.ShowDialog();
    }
    TGameInfo::Disconnect();
}

// Returns 1 to end the modal loop, which happens only after a build. Any other event, typing
// included, ends with the hints and the build button brought up to date.
int TBuildModWindow::ProcessEvent(const TGuiEvent& event)
{
    const std::string author = _authorField->Text(), description = _descriptionField->Text();
    const std::string version = _versionField->Text(), output = _outputField->Text();
    if (event.Id == EVENT_GADGETACTION && event.Source == _outputButton.get()) {
        // An empty answer leaves the path chosen earlier in place.
        const std::string chosen = RequestFile("Select Output File...", "Mod Files:dvmod;All Files:*", true, CurrentDir() + "/");
        if (!chosen.empty()) _outputField->SetText(chosen);
    } else if (event.Id == EVENT_GADGETACTION && event.Source == _buildButton.get()) {
        _buildButton->SetEnabled(false);
        BuildMod(author, description, version, output, "");
        // The window closes whether or not the build gave a link.
        return 1;
    }
    // Reads the fields again instead of using the copies above, as the file dialog may just have
    // changed the output path.
    const auto hint =
        BuildModFieldsHint(_authorField->Text(), _descriptionField->Text(), _versionField->Text(), _outputField->Text());
    // Labels beyond the last hint line are blanked, so a solved problem disappears from the
    // window.
    for (std::size_t line = 0; line < std::size(_hintLabels); ++line)
        _hintLabels[line]->SetText(line < hint.size() ? hint[line] : "");
    _buildButton->SetEnabled(hint.empty());
    return 0;
}

void TBuildModWindow::ShowDialog()
{
    RunModalWindow(*_window, *parent_, [this](const TGuiEvent& event) { return ProcessEvent(event); }, PaintBehind);
}

// Here the parent is the build window, which stays open underneath until this one is done.
void TBuildModResultWindow::Initialize(TGuiWindow& parent, const std::string& link)
{
    parent_ = &parent;
    _window = TGuiWindow::Create("Mod Built", 449, 170, {false, false, false});
    CentreOver(*_window, parent, 449, 170);
    TGuiWindow& w = *_window;
    lines_[0] = TGuiLabel::Create("Your mod has successfully been built and uploaded. Anybody who joins your", 12, 9, 430, 13, w);
    lines_[1] = TGuiLabel::Create("games will now be prompted to automatically download the mod. To manually", 12, 22, 430, 13, w);
    lines_[2] = TGuiLabel::Create("download the mod the following link can be used;", 12, 35, 430, 13, w);
    lines_[3] = TGuiLabel::Create("Download Link", 12, 61, 200, 13, w);
    _descriptionField = TTextField::Create(15, 77, 416, 20, w);
    _descriptionField->SetText(link);
    _buildButton = TGuiButton::Create("Finish", 356, 110, 75, 23, w);
    FitLabelTexts({lines_[0].get(), lines_[1].get(), lines_[2].get(), lines_[3].get()});
}

// Only the "Finish" button gives 1; closing the window is handled by the loop itself.
int TBuildModResultWindow::ProcessEvent(const TGuiEvent& event)
{
    return event.Id == EVENT_GADGETACTION && event.Source == _buildButton.get() ? 1 : 0;
}

void TBuildModResultWindow::ShowDialog()
{
    RunModalWindow(*_window, *parent_, [this](const TGuiEvent& event) { return ProcessEvent(event); }, PaintBehind);
}
