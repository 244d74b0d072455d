// The icon strips of the palette and the file tree: one 20-pixel cell per icon, each icon
// scaled to 16 x 16 and pasted two pixels into its cell.
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "platform/filesystem.h"
#include "platform/graphics/pixmap.h"
#include "platform/reflection.h"
#include "platform/text.h"
#include "tools/editor/editor_icons.h"
#include "tools/editor/editor_palette.h"
#include "world/entity.h"

#include <exception>

namespace {

// The top byte is the alpha: zero leaves cells without an icon see-through.
constexpr uint32_t TRANSPARENT_WHITE = 0x00FFFFFFu;

// Puts an icon into the cell numbered index, scaling a copy when its size is not 16 x 16. Cell 3
// starts at x = 60, so the icon goes to x = 62 and covers 62 to 77, with two clear pixels on
// either side.
void PasteIcon(TPixmap& strip, const std::shared_ptr<TPixmap>& icon, int index)
{
    // A null icon leaves its cell clear; the cell still counts, so the numbers after it do not
    // shift.
    if (!icon) return;
    const auto scaled = icon->Width() == EDITOR_ICON_SIZE && icon->Height() == EDITOR_ICON_SIZE
                            ? icon
                            : icon->Resized(EDITOR_ICON_SIZE, EDITOR_ICON_SIZE);
    strip.Paste(*scaled, index * EDITOR_ICON_CELL + 2, 2);
}

// The frame of an image as a pixmap, or null (no image, no picture, frame out of range).
std::shared_ptr<TPixmap> ImageFrame(const TImage* image, int frame)
{
    if (!image || !image->_image) return nullptr;
    return image->_image->Frame(frame);
}

}  // namespace

// Needs AllObjects filled, and writes each entry's IconID as it goes. Cell 0 is the shared folder
// icon, which is why the strip is one cell wider than the list: three entries make 4 x 20 = 80
// pixels.
void TEditorPalette::CreateEditorObjectIconStrip()
{
    const auto folderIcon = LoadEditorIcon("folder.png");
    auto strip = TPixmap::Create(static_cast<int>(AllObjects.size() + 1) * EDITOR_ICON_CELL, EDITOR_ICON_CELL);
    strip->Clear(TRANSPARENT_WHITE);
    PasteIcon(*strip, folderIcon, 0);
    int k = 0;
    for (const auto& entry : AllObjects) {
        ++k;
        // k counts entries that are not enabled too. Such an entry shows cell 0 while its own cell
        // k stays clear, so a cell number is the entry's position in AllObjects plus one.
        entry->IconID = entry->Enabled ? k : 0;
        if (!entry->TypeID) continue;
        std::shared_ptr<TEntity> instance;
        try {
            // No file is passed, so the picture is the one the script itself names.
            instance = entry->CreateObject(nullptr);
        } catch (const std::exception&) {
            Log("An error occured while trying to load instance of object " + entry->TypeID->Name() + ".", 2);
        }
        if (!instance) continue;
        PasteIcon(*strip, ImageFrame(instance->Image.get(), instance->Frame), k);
        // The instance only lent its picture; it must not stay in the world.
        instance->Dispose();
    }
    ObjectIconStrip = strip;
}

// Besides drawing the icons, this pass sets IsImage and IsSound, which CreateObject reads when a
// file is chosen for a placed object. The extra 40 pixels are the shared folder and file cells:
// three entries make 100 pixels, and their icons are cells 2 to 4.
void TEditorPalette::CreateEditorFileIconStrip()
{
    const auto folderIcon = LoadEditorIcon("folder.png");
    const auto fileIcon = LoadEditorIcon("file.png");
    auto strip = TPixmap::Create(static_cast<int>(AllFiles.size()) * EDITOR_ICON_CELL + 40, EDITOR_ICON_CELL);
    strip->Clear(TRANSPARENT_WHITE);
    PasteIcon(*strip, folderIcon, 0);
    PasteIcon(*strip, fileIcon, 1);
    int a = 1;
    for (const auto& entry : AllFiles) {
        ++a;
        std::shared_ptr<TPixmap> icon = entry->IsFolder ? folderIcon : fileIcon;
        const std::string ext = ToLower(ExtractExt(entry->Name));
        const std::string url = "pak::" + entry->Path;
        if (!entry->IsFolder && ext == "png") {
            // A picture that fails to load keeps the plain file icon but is still marked as an
            // image.
            if (auto picture = LoadPixmap(url)) icon = picture;
            entry->IsImage = 1;
        } else if (!entry->IsFolder && ext == "ini" && FileType(StripExt(entry->Path) + ".png") == FILETYPE_FILE) {
            const auto image = LoadINIImage(url);
            if (auto frame = ImageFrame(image.get(), 0)) icon = frame;
            entry->IsImage = 1;
        } else if (!entry->IsFolder && (ext == "wav" || ext == "ogg")) {
            entry->IsSound = 1;
        }
        PasteIcon(*strip, icon, a);
        entry->IconID = a;
    }
    FileIconStrip = strip;
}
