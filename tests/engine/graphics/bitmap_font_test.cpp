/*
 * Checks how a bitmap font draws, measures, wraps and shortens text with style tags, and how fonts
 * and images load from ini files. Text goes to a recording device, so the tests read glyphs,
 * positions and colours from its list of calls and clear that list between drawings. Measuring and
 * drawing must agree on which characters are tags, so several tests run both on one text. The
 * expected widths follow from the glyph widths set in the first fixture. The loading tests write
 * small pictures and ini files into a temporary folder and check which entries are accepted.
 */
#include "engine/app_args.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/graphics/graphics_test_support.h"
#include "engine/graphics/text_tags.h"
#include "engine/ini_classes.h"
#include "platform/stream.h"
#include "support/temp_dir.h"

namespace {

// Builds a blank glyph sheet without a file. The size and frame count are set by hand before the
// animation list is synchronised, and 255 frames give one for each character code from 1 to 255.
std::shared_ptr<TImage> GlyphImage(int width, int height)
{
    auto image = std::make_shared<TImage>();
    image->_image = TPlatformImage::Create(width, height, 255, 0);
    image->Width = width;
    image->Height = height;
    image->FrameCount = 255;
    image->SyncAnimationList();
    return image;
}

// Glyphs 8 x 10, advance 6, blank 3, brackets 2, full stop 2; 2 extra pixels between lines.
class FontTest : public GraphicsTest {
protected:
    FontTest()
    {
        Window(320, 240, 320, 240);
        font.Image = GlyphImage(8, 10);
        font.BoldImage = GlyphImage(8, 10);
        font.ItalicImage = GlyphImage(8, 10);
        font.BoldItalicImage = GlyphImage(8, 10);
        font.HeightExtra = 2;
        // Glyph n belongs to character n + 1, hence the - 1. The brackets and the full stop lie
        // inside this range, so their own widths must be set after the loop.
        for (int c = 33; c < 127; ++c) font.SetGlyphWidth(c - 1, 6);
        font.SetGlyphWidth(' ' - 1, 3);
        font.SetGlyphWidth('[' - 1, 2);
        font.SetGlyphWidth(']' - 1, 2);
        font.SetGlyphWidth('.' - 1, 2);
    }

    // Turns the recorded image draws back into text, frame + 1 being the character code.
    // Underlines are skipped because they are line draws, but a picture drawn by an image tag
    // would add a character.
    std::string Frames() const
    {
        std::string out;
        for (const auto& call : device->Calls)
            if (call.Kind == TDrawKind::Image) out += static_cast<char>(call.Frame + 1);
        return out;
    }

    TBitmapFont font;
};

TEST_F(FontTest, StyleTagsAreReadOnlyWhenAsked)
{
    font.DrawText("[b]x[/b]", 0, 0, 1);
    EXPECT_EQ(Frames(), "x");
    EXPECT_EQ(device->Calls[0].Image, font.BoldImage->_image.get());
    device->Calls.clear();
    font.DrawText("[b]x[/b]", 0, 0, 0);
    EXPECT_EQ(Frames(), "[b]x[/b]");
    EXPECT_EQ(device->Calls[0].Image, font.Image->_image.get());
}

TEST_F(FontTest, BoldAndItalicTogetherUseBoldItalic)
{
    // Closing one style keeps the other: a is drawn in bold italic, b in bold after [/i], and c in
    // the normal image.
    font.DrawText("[i][b]a[/i]b[/b]c", 0, 0, 1);
    ASSERT_EQ(device->Calls.size(), 3u);
    EXPECT_EQ(device->Calls[0].Image, font.BoldItalicImage->_image.get());
    EXPECT_EQ(device->Calls[1].Image, font.BoldImage->_image.get());
    EXPECT_EQ(device->Calls[2].Image, font.Image->_image.get());
}

struct ColorCase {
    const char* text;
    const char* drawn;
    int red, green, blue;  // colour of the last glyph
};

TEST_F(FontTest, ColourTags)
{
    // A colour tag with too few numbers is swallowed without effect. [/c] goes back to the colour
    // from before the text, not to the previous tag's: c is 10,20,30 rather than green.
    const ColorCase cases[] = {
        {"[C=255,0,0]red", "red", 255, 0, 0},
        {"[c=255,0]x", "x", 10, 20, 30},
        {"[c=0,255,0]a[c=0,0,255]b[/c]c", "abc", 10, 20, 30},
        {"[c = 1 , 2 , 3 ]z", "z", 10, 20, 30},  // the name is "c " and matches nothing
        {"[c=1,2,3]z", "z", 1, 2, 3},
        {"[unknown]q[b=1]r", "qr", 10, 20, 30},
    };
    for (const auto& c : cases) {
        device->Calls.clear();
        // A colour set by a tag can outlast the text, so the base colour is set again for each
        // case.
        device->SetColor(10, 20, 30);
        font.DrawText(c.text, 0, 0, 1);
        EXPECT_EQ(Frames(), c.drawn) << c.text;
        ASSERT_FALSE(device->Calls.empty());
        const TDrawState& s = device->Calls.back().State;
        EXPECT_EQ(s.Red, c.red) << c.text;
        EXPECT_EQ(s.Green, c.green) << c.text;
        EXPECT_EQ(s.Blue, c.blue) << c.text;
    }
}

TEST_F(FontTest, UnclosedBracketIsSkippedWithoutGap)
{
    font.DrawText("a[b", 10, 0, 1);
    EXPECT_EQ(Frames(), "ab");
    // The b follows directly at 10 + 6, so the 2 pixels of the skipped bracket are not added.
    EXPECT_EQ(device->Calls[1].X, 16);
}

TEST_F(FontTest, EscapedBracketsAreDrawnAndMeasured)
{
    std::string escaped = EscapeBBCode("[b]");
    font.DrawText(escaped, 0, 0, 1);
    EXPECT_EQ(Frames(), "[b]");
    EXPECT_EQ(font.TextWidth(escaped, 1), 10);
}

TEST_F(FontTest, LinesTabsAndPositions)
{
    // The width is that of the widest line, here 3 x 6. The height of two lines is 10 + 2 + 10 =
    // 22, with no extra pixels after the last one.
    EXPECT_EQ(font.TextWidth("ab\ncde", 1), 18);
    EXPECT_EQ(font.TextWidth("abcd\nc", 1), 24);
    EXPECT_EQ(font.TextHeight("ab\ncde", 1), 22);
    EXPECT_EQ(font.TextWidth("\t", 0), 12);
    EXPECT_EQ(font.TextWidth("[b]ab", 1), 12);
    EXPECT_EQ(font.TextWidth("[b]ab", 0), 2 + 6 + 2 + 12);

    // x goes in as the left edge and comes out moved, so the next call starts from the 5 returned
    // here. y is only an output, which the 99 proves.
    int x = 5, y = 99;
    font.CharPosition("ab\ncd", 0, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 0);
    // Four characters in, one letter of the second line has passed: 5 + 6 = 11. The line step here
    // is 10, while DrawText below moves down by 12, from 5 to 17.
    font.CharPosition("ab\ncd", 4, x, y);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 10);
    x = 0;
    font.CharPosition("[b]a", 4, x, y);
    EXPECT_EQ(x, 6);

    font.DrawText("a\nb", 4, 5, 0);
    EXPECT_EQ(device->Calls[1].X, 4);
    EXPECT_EQ(device->Calls[1].Y, 17);
}

TEST_F(FontTest, ShadowOutlineAndUnderline)
{
    device->SetColor(200, 100, 50);
    font.DrawText("[s]a", 0, 0, 1);
    ASSERT_EQ(device->Calls.size(), 2u);
    // The shadow copy comes first, one pixel to the right and without red, so the glyph in the
    // caller's colour lies on top.
    EXPECT_EQ(device->Calls[0].X, 1);
    EXPECT_EQ(device->Calls[0].State.Red, 0);
    EXPECT_EQ(device->Calls[1].State.Red, 200);
    device->Calls.clear();
    font.DrawText("[o]a", 0, 0, 1);
    EXPECT_EQ(device->Calls.size(), 10u);
    device->Calls.clear();
    font.DrawText("[u]a", 0, 0, 1);
    ASSERT_EQ(device->Calls.size(), 2u);
    EXPECT_EQ(device->Calls[1].Kind, TDrawKind::Line);
    EXPECT_EQ(device->Calls[1].Y, 10);
    EXPECT_EQ(device->Calls[1].Width, 6);
}

TEST_F(FontTest, ImageTagsDrawScaledAndCount)
{
    TTempDir dir;
    TPixmap picture(4, 12);
    ASSERT_TRUE(SavePixmapPNG(picture, "icon.png"));
    std::string text = "a[img=icon.png,2,2]b";
    // The 4 x 12 picture at scale 2 takes 8 x 24 pixels, so b starts at 6 + 8 = 14 and the line is
    // 24 high instead of 10. The scale must be back at 1 for b.
    EXPECT_EQ(font.TextWidth(text, 1), 6 + 8 + 6);
    EXPECT_EQ(font.TextHeight(text, 1), 24);
    font.DrawText(text, 0, 0, 1);
    ASSERT_EQ(device->Calls.size(), 3u);
    EXPECT_EQ(device->Calls[1].State.ScaleX, 2);
    EXPECT_EQ(device->Calls[2].X, 14);
    EXPECT_EQ(device->Calls[2].State.ScaleX, 1);

    // A picture that cannot be loaded takes no width, yet its name still gets an entry in the
    // shared cache.
    EXPECT_EQ(font.TextWidth("a[img=none.png]b", 1), 12);
    EXPECT_EQ(FontTagImageCache.count("none.png"), 1u);
}

TEST_F(FontTest, ImageTagsOutsideTheGameFoldersAreRefused)
{
    TTempDir dir;
    ASSERT_TRUE(SavePixmapPNG(TPixmap(4, 12), "outside.png"));
    // The absolute path names a picture that exists, so it is the path that is refused, not a
    // missing file. Such a tag draws nothing and takes no width.
    for (const std::string& path : {(dir.Path() / "outside.png").string(), std::string("../outside.png")}) {
        std::string text = "a[img=" + path + "]b";
        EXPECT_EQ(font.TextWidth(text, 1), 12) << path;
        device->Calls.clear();
        font.DrawText(text, 0, 0, 1);
        EXPECT_EQ(Frames(), "ab") << path;
    }
}

// A line breaks at its last blank however far back it lies; only a word longer than the line is
// cut, keeping all that fitted but its last character.
TEST_F(FontTest, WordWrapBreaksAtTheLastBlankAndCutsOnlyWordsLongerThanTheLine)
{
    // At width 20 three letters fit (18 pixels) and two are kept, giving "ab". At width 125 the
    // word up to u is 114 pixels and moves down whole, while the one up to z is 144 and is cut.
    const struct {
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"ab\n", 100, "ab\n"},
        {"abcdefgh", 20, "ab\ncd\nef\ngh"},
        {"aa bb cc", 40, "aa bb\ncc"},
        {"aa bb cc\n\n", 40, "aa bb\ncc"},
        {"see '/tmp/garbage.map': no map", 120, "see\n'/tmp/garbage.map':\nno map"},
        {"ab cdefghijklmnopqrstu", 125, "ab\ncdefghijklmnopqrstu"},
        {"ab cdefghijklmnopqrstuvwxyz", 125, "ab\ncdefghijklmnopqrstu\nvwxyz"},
        {"ab cd\nefghijklmn", 40, "ab cd\nefghi\njklmn"},
    };
    for (const auto& c : cases) EXPECT_EQ(WordWrap(c.text, c.width, font), c.wrapped) << c.text;
}

// A text fitted into a box keeps the lines its height holds (10 pixels a line, 2 between), and
// the last one kept shows the cut, shortened to make room for it.
TEST_F(FontTest, FitTextInBoxKeepsTheLinesThatFitAndShowsTheCut)
{
    // Two lines need 10 + 2 + 10 = 22 pixels, so 21 holds one. "abcdef..." would be 36 + 6 = 42
    // wide, over 40, so the f gives way as well.
    const struct {
        const char* text;
        int width, height;
        const char* fitted;
    } cases[] = {
        {"aa bb cc", 40, 22, "aa bb\ncc"},
        {"aa bb cc", 40, 21, "aa bb..."},
        {"aa bb cc", 40, 9, ""},
        {"abcdef gh", 40, 10, "abcde..."},
        {"aa\nbb\ncc\ndd", 40, 34, "aa\nbb\ncc..."},
    };
    for (const auto& c : cases) EXPECT_EQ(FitTextInBox(c.text, c.width, c.height, font), c.fitted) << c.text << " " << c.height;
}

TEST_F(FontTest, LimitTextCutsWithSuffix)
{
    EXPECT_EQ(LimitText("abc", 100, font, "..."), "abc");
    // The suffix takes 6 of the 40 pixels, leaving 34 for five letters of 6. When not even the
    // suffix fits, the result is empty.
    EXPECT_EQ(LimitText("abcdefgh", 40, font, "..."), "abcde...");
    EXPECT_EQ(LimitText("abcdefgh", 1, font, "..."), "");
    EXPECT_EQ(LimitText("ab", 1, font, "..."), "");
}

class FontFileTest : public GraphicsTest {
protected:
    FontFileTest()
    {
        RegisterIniClasses();
        RegisterGraphicsClasses();
        // The second registration means the tests below also need registering to be repeatable.
        RegisterGraphicsClasses();
        AppArgs() = {"drovask"};
        Window(320, 240, 320, 240);
    }
    // The arguments are global, so they are emptied here for the tests that follow.
    ~FontFileTest() override { AppArgs().clear(); }

    std::string Write(const std::string& name, const std::string& text)
    {
        // ASSERT_TRUE returns without a value and cannot be used in a function that returns one,
        // so a failed write is reported and the test goes on.
        EXPECT_TRUE(SaveBytes(name, text.data(), text.size()));
        return (dir.Path() / name).string();
    }

    TTempDir dir;
};

TEST_F(FontFileTest, FontIniSetsImagesAndGlyphWidths)
{
    ASSERT_TRUE(SavePixmapPNG(TPixmap(32, 20), "glyphs.png"));
    std::string glyphs = "glyphs.png";
    // A 32 x 20 sheet holds 8 frames of 8 x 10 or 4 of 16 x 10. Glyph=64 sets character 65, the A.
    // The entries with index -1 or 255, or with three numbers, are ignored, while the blank in "0,
    // 4" is accepted.
    std::string ini = Write("font.ini", "[Normal]\nURL=" + glyphs + "\nFrameWidth=8\nFrameHeight=10\n[Bold]\nURL=" + glyphs +
                                            "\nFrameWidth=16\nFrameHeight=10\n[Global]\nHeight_Extra=3\n[Glyphs]\n"
                                            "Glyph=64,7\nGlyph=255,9\nGlyph=-1,9\nGlyph=1,2,3\nGlyph=0, 4\n");
    auto font = LoadFont(ini);
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->Image);
    EXPECT_EQ(font->Image->FrameCount, 8);
    ASSERT_TRUE(font->BoldImage);
    EXPECT_EQ(font->BoldImage->FrameCount, 4);
    EXPECT_EQ(font->ItalicImage, nullptr);
    EXPECT_EQ(font->HeightExtra, 3);
    EXPECT_EQ(font->GlyphWidth(U'A'), 7);
    EXPECT_EQ(font->GlyphWidth(1), 4);
    EXPECT_EQ(font->GlyphWidth(2), 0);
    EXPECT_EQ(font->GlyphWidth(256), 0);
    EXPECT_EQ(LoadFont((dir.Path() / "missing.ini").string()), nullptr);
}

TEST_F(FontFileTest, ImageIniReadsAnimationsAndMultilayerFrames)
{
    ASSERT_TRUE(SavePixmapPNG(TPixmap(64, 32), "sheet.png"));
    std::string sheet = "sheet.png";
    // The sheet has frames 0 to 7. An animation with four fields or with a first frame of -1 or 8
    // is dropped, while "long" starts inside and has its end 99 pulled back to 7.
    std::string ini = Write("sheet.ini", "[Image]\nURL=" + sheet + "\nFrameWidth=16\nFrameHeight=16\nDepthBias=5\n"
                                         "[Animations]\nAnimation=walk,1,3,100,1\nAnimation=bad,1,3,100\n"
                                         "Animation=neg,-1,3,100,1\nAnimation=past,8,9,100,1\nAnimation=long,4,99,100,1\n"
                                         "[MultiLayerFrames]\nFrame=4,7\nFrame=-3,7\nFrame=1\n");
    auto image = LoadImage(ini, -1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->FrameCount, 8);
    EXPECT_EQ(image->DepthBias, 5);
    EXPECT_EQ(image->URL, ini);
    ASSERT_EQ(image->_animationList.size(), 2u);
    EXPECT_EQ(image->_animationList[0]->Name, "walk");
    EXPECT_EQ(image->_animationList[1]->EndFrame, 7);  // pulled into the picture's frames
    EXPECT_EQ(image->UseMultiLayer, 1);
    EXPECT_EQ(image->_multiLayerFrameList[1], 7);
    EXPECT_EQ(image->_multiLayerFrameList[8], -1);

    // With 1 as the second argument the same ini gives the picture as one frame and leaves the
    // animations out.
    auto whole = TImage::LoadFromINI(ini, 1);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->FrameCount, 1);
    EXPECT_TRUE(whole->_animationList.empty());
}

TEST_F(FontFileTest, ImageIniWithoutPictureGivesNull)
{
    std::string ini = Write("nopic.ini", "[Image]\nURL=gone.png\n");
    EXPECT_EQ(LoadINIImage(ini), nullptr);
    ASSERT_TRUE(SavePixmapPNG(TPixmap(4, 4), "real.png"));
    // The picture exists, but an absolute URL in the ini is refused. The same picture loads by its
    // relative name below.
    std::string outside = Write("outside.ini", "[Image]\nURL=" + (dir.Path() / "real.png").string() + "\n");
    EXPECT_EQ(LoadINIImage(outside), nullptr);
    EXPECT_TRUE(LoadINIImage(Write("inside.ini", "[Image]\nURL=real.png\n")));
    EXPECT_EQ(LoadINIImage((dir.Path() / "noini.ini").string()), nullptr);
}

}  // namespace
