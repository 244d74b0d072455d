// The fonts and interface pictures the game loads by default, read from content/ the way
// the game reads them: through "pak::" paths from an archive holding the Bin tree.
#include "engine/app_args.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/graphics_test_support.h"
#include "engine/ini_classes.h"
#include "engine/pak_file_api.h"
#include "engine/pak_stream_factory.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class ShippedGraphicsTest : public GraphicsTest {
protected:
    ShippedGraphicsTest()
    {
        RegisterIniClasses();
        RegisterGraphicsClasses();
        InstallPakStreamFactory();
        AppArgs() = {"drovask"};
        Window(800, 600, 320, 240);
        const std::filesystem::path content = std::string(DROVASK_TEST_DATA_DIR) + "/../../../content";
        archive = CreatePakFile();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "Bin")) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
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
    } fonts[] = {{"pak::bin\\fonts\\general.ini", 11}, {"pak::bin\\fonts\\hud.ini", 22}, {"pak::bin\\fonts\\console\\font.ini", 11}};
    for (const auto& f : fonts) {
        auto font = LoadFont(f.path);
        ASSERT_TRUE(font) << f.path;
        for (const auto& image : {font->Image, font->BoldImage, font->ItalicImage, font->BoldItalicImage}) {
            ASSERT_TRUE(image) << f.path;
            EXPECT_EQ(image->FrameCount, 256) << f.path;
        }
        EXPECT_EQ(font->TextHeight("x", 0), f.lineHeight) << f.path;
        for (char32_t c = 32; c < 127; ++c) EXPECT_GT(font->GlyphWidth(c), 0) << f.path << " " << static_cast<int>(c);
        EXPECT_GT(font->TextWidth("Drovask", 0), font->TextWidth("Dro", 0));
    }
}

TEST_F(ShippedGraphicsTest, InterfacePicturesLoad)
{
    for (const char* path : {"pak::Bin\\Graphics\\GUI\\cursor.png", "pak::bin\\graphics\\console\\background.png"})
        EXPECT_TRUE(LoadImage(path, -1)) << path;
}

}  // namespace
