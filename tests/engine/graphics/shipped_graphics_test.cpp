// The fonts and interface pictures the game loads by default, read from content/ the way
// the game reads them: through "pak::" paths from an archive holding the Bin tree.
#include "engine/app_args.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/graphics_test_support.h"
#include "engine/ini_classes.h"
#include "engine/pak_file_api.h"
#include "engine/pak_stream_factory.h"
#include "platform/text.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Rebuilds in memory the archive behind the "pak::" paths: regular files below content/Bin are
// added under their path relative to content, so entry names begin with Bin. The archive is
// disposed of and the arguments cleared afterwards, so that later tests do not meet them.
class ShippedGraphicsTest : public GraphicsTest {
protected:
    ShippedGraphicsTest()
    {
        RegisterIniClasses();
        RegisterGraphicsClasses();
        // Has to be in place before a "pak::" path is opened, or the name could not lead to the
        // archive.
        InstallPakStreamFactory();
        AppArgs() = {"drovask"};
        Window(800, 600, 320, 240);
        const std::filesystem::path content = std::string(DROVASK_TEST_DATA_DIR) + "/../../../content";
        archive = CreatePakFile();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "Bin")) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
            // Entry names keep the case and the slashes of the disk, while the tests ask for names
            // such as "bin\\fonts", so the lookup has to ignore both differences.
            archive->AddFile(std::filesystem::relative(entry.path(), content).string(), std::make_shared<TBank>(bytes));
        }
    }
    ~ShippedGraphicsTest() override
    {
        DisposePakFile(*archive);
        AppArgs().clear();
    }
    std::shared_ptr<TPakFile> archive;
};

TEST_F(ShippedGraphicsTest, FontsLoadWithEveryStyleAndPrintableGlyph)
{
    const struct {
        const char* path;
        int lineHeight;
    } fonts[] = {{"pak::bin\\fonts\\general.ini", 11}, {"pak::bin\\fonts\\hud.ini", 11}, {"pak::bin\\fonts\\console\\font.ini", 11}};
    for (const auto& f : fonts) {
        auto font = LoadFont(f.path);
        ASSERT_TRUE(font) << f.path;
        // The four style sheets must be equally complete, 256 frames each, so that a frame number
        // valid in one exists in the others.
        for (const auto& image : {font->Image, font->BoldImage, font->ItalicImage, font->BoldItalicImage}) {
            ASSERT_TRUE(image) << f.path;
            EXPECT_EQ(image->FrameCount, 256) << f.path;
        }
        EXPECT_EQ(font->TextHeight("x", 0), f.lineHeight) << f.path;
        // 32 to 126 are the printable ASCII characters, the blank included; even that one needs a
        // width, or words would run together.
        for (char32_t c = 32; c < 127; ++c) EXPECT_GT(font->GlyphWidth(c), 0) << f.path << " " << static_cast<int>(c);
        EXPECT_GT(font->TextWidth("Drovask", 0), font->TextWidth("Dro", 0));
    }
}

// A name may hold any Latin-1 character: every shipped font draws ink for each, and for any
// character beyond them the font's stand-in box, never nothing.
TEST_F(ShippedGraphicsTest, FontsDrawLatin1AndAStandInForOtherCharacters)
{
    const std::filesystem::path fonts = std::string(DROVASK_TEST_DATA_DIR) + "/../../../content/Bin/Fonts";
    // The one glyph the text drew, as (frame, whether it has ink).
    const auto drawn = [this](TBitmapFont& font, char32_t c) {
        // Earlier calls are dropped so that the count below covers this one character.
        device->Calls.clear();
        font.DrawText(CodePointsToUtf8(std::u32string(1, c)), 0, 0, 0);
        EXPECT_EQ(device->Calls.size(), 1u) << static_cast<int>(c);
        // A failed EXPECT does not stop the lambda, and front() needs an element. The pair
        // returned here fails the callers' ink checks.
        if (device->Calls.empty()) return std::pair{-1, false};
        const TDrawCall& call = device->Calls.front();
        const auto pixmap = call.Image->Frame(call.Frame);
        bool ink = false;
        // Ink is any pixel with an alpha above 0, whatever its colour. A null frame skips the
        // loops and counts as blank.
        for (int y = 0; pixmap && y < pixmap->Height(); ++y)
            for (int x = 0; x < pixmap->Width(); ++x) ink = ink || pixmap->ReadPixel(x, y) >> 24 != 0;
        return std::pair{call.Frame, ink};
    };
    // Fonts are found by walking the folder and its subfolders, so a new one is tested without
    // being listed here.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fonts)) {
        if (entry.path().extension() != ".ini") continue;
        const std::string path = "pak::Bin\\Fonts\\" + ReplaceAll(std::filesystem::relative(entry.path(), fonts).string(), "/", "\\");
        auto font = LoadFont(path);
        ASSERT_TRUE(font) << path;
        // Starts after 0xA0, the no-break space, which has nothing to draw.
        for (char32_t c = 0xA1; c <= 0xFF; ++c) {
            EXPECT_TRUE(drawn(*font, c).second) << path << " draws nothing for " << static_cast<int>(c);
            EXPECT_GT(font->GlyphWidth(c), 0) << path << " " << static_cast<int>(c);
        }
        const int standIn = drawn(*font, TBitmapFont::STAND_IN).first;
        // Three characters above 0xFF. They must share the box's width as well as its frame, so
        // that measured and drawn text agree.
        for (char32_t c : {U'\u0141', U'\u20ac', U'\u4e2d'}) {
            EXPECT_EQ(drawn(*font, c), std::pair(standIn, true)) << path << " " << static_cast<int>(c);
            EXPECT_EQ(font->GlyphWidth(c), font->GlyphWidth(TBitmapFont::STAND_IN)) << path;
        }
    }
}

TEST_F(ShippedGraphicsTest, InterfacePicturesLoad)
{
    for (const char* path : {"pak::Bin\\Graphics\\GUI\\cursor.png", "pak::bin\\graphics\\console\\background.png"})
        EXPECT_TRUE(LoadImage(path, -1)) << path;
}

}  // namespace
