#pragma once
// The mod builder's two modal windows: "Build Mod Package" asks for author, description,
// version and output file and runs the build; "Mod Built" shows the download link.
#include "platform/object.h"
#include "tools/mod_builder/mod_builder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGuiButton;
class TGuiWindow;
class TGuiLabel;
class TGuiProgressBar;
class TTextField;
struct TGuiEvent;

class TBuildModWindow : public TObject {
public:
    // Builds the window (hidden) centred over the parent; the builder connects to the master
    // at host and port.
    virtual void Initialize(TGuiWindow& parent, const std::string& masterHost, int masterPort);
    // The build; the window passes an empty link (the master hands one out).
    virtual void BuildMod(const std::string& author, const std::string& description, const std::string& version,
                          const std::string& output, const std::string& link);
    // 1 after a build (the window closes), else 0.
    virtual int ProcessEvent(const TGuiEvent& event);
    // Runs the window modally until it is closed or a build has run.
    virtual void ShowDialog();

    // Paints the owner's canvases while the window (or the result window after it) is open.
    std::function<void(const TGuiEvent&)> PaintBehind;
    std::shared_ptr<TGuiWindow> _window;
    std::shared_ptr<TTextField> _authorField, _descriptionField, _versionField, _outputField;
    std::shared_ptr<TGuiButton> _outputButton;
    std::shared_ptr<TGuiProgressBar> _progBar;
    std::shared_ptr<TGuiButton> _buildButton;
    float _progress = 0;
    TModBuilder _builder;
    // Why "Build Package" is greyed out, a line each (BuildModFieldsHint); empty once it may be pressed.
    std::shared_ptr<TGuiLabel> _hintLabels[2];

private:
    TGuiWindow* parent_ = nullptr;
    std::shared_ptr<TGuiLabel> introLines_[2], authorLabel_, descriptionLabel_, versionLabel_, outputLabel_;
};

class TBuildModResultWindow : public TObject {
public:
    virtual void Initialize(TGuiWindow& parent, const std::string& link);
    // 1 when "Finish" was pressed.
    virtual int ProcessEvent(const TGuiEvent& event);
    virtual void ShowDialog();

    std::function<void(const TGuiEvent&)> PaintBehind;
    std::shared_ptr<TGuiWindow> _window;
    std::shared_ptr<TTextField> _descriptionField;
    std::shared_ptr<TGuiButton> _buildButton;

private:
    TGuiWindow* parent_ = nullptr;
    std::shared_ptr<TGuiLabel> lines_[4];
};

// What keeps "Build Package" greyed out, in lines for the author: one naming the text fields
// (Author, Description, Version) shorter than two characters once trimmed of blanks, then one
// asking for the output file when none is chosen. None when the button may be pressed.
std::vector<std::string> BuildModFieldsHint(const std::string& author, const std::string& description,
                                            const std::string& version, const std::string& output);
// Whether "Build Package" may be pressed: each text, trimmed of blanks, is at least two
// characters long.
bool BuildModFieldsComplete(const std::string& author, const std::string& description, const std::string& version,
                            const std::string& output);

// Runs a window modally over its parent: until the window asks to close or processEvent
// answers 1. Canvases behind it still need painting (a closed file requester leaves its
// picture on them otherwise): their paint events go to paintBehind.
void RunModalWindow(TGuiWindow& window, TGuiWindow& parent, const std::function<int(const TGuiEvent&)>& processEvent,
                    const std::function<void(const TGuiEvent&)>& paintBehind = {});
