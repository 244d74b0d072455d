/*
 * Loads the editor's own pictures from one pak folder, checking that a file exists before loading
 * it. Single icons come back as they are; the numbered tool-bar pictures are joined into one
 * strip.
 */
#include "tools/editor/editor_icons.h"

#include "engine/pak_file_api.h"
#include "platform/graphics/pixmap.h"

#include <vector>

namespace {
constexpr const char* EDITOR_GRAPHICS = "pak::Bin\\Graphics\\Editor\\";
constexpr int TOOLBAR_ICON_SIZE = 16;
}  // namespace

std::shared_ptr<TPixmap> LoadEditorToolbarStrip()
{
    std::vector<std::shared_ptr<TPixmap>> icons;
    // Stops at the first number without a file, so the numbering may have no gap: with 0, 1 and 3
    // present the strip holds two icons.
    for (int n = 0;; ++n) {
        const std::string path = std::string(EDITOR_GRAPHICS) + "toolbar\\" + std::to_string(n) + ".png";
        if (!FileExists(path)) break;
        icons.push_back(LoadPixmap(path));
    }
    auto strip = TPixmap::Create(static_cast<int>(icons.size()) * TOOLBAR_ICON_SIZE, TOOLBAR_ICON_SIZE);
    strip->Clear(0);
    // Pasted unscaled. A picture that could not be loaded leaves its 16 pixels clear, so later
    // icons keep their index.
    for (std::size_t n = 0; n < icons.size(); ++n)
        if (icons[n]) strip->Paste(*icons[n], static_cast<int>(n) * TOOLBAR_ICON_SIZE, 0);
    return strip;
}

std::shared_ptr<TPixmap> LoadEditorIcon(const std::string& name)
{
    const std::string path = std::string(EDITOR_GRAPHICS) + name;
    return FileExists(path) ? LoadPixmap(path) : nullptr;
}

std::shared_ptr<TPixmap> LoadEditorMenuIcon(const std::string& name) { return LoadEditorIcon("menu\\" + name); }
