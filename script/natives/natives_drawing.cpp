// Images and bitmap-font text, in the game's virtual resolution.
#include "engine/console/console.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "script/natives/native_arguments.h"
#include "script/natives/native_library_io.h"
#include "script/natives/native_library_services.h"
#include "script/natives/native_script_paths.h"

namespace {

// Tags switch colour and style; they are drawn as such and take no room.
constexpr int INTERPRET_TAGS = 1;

void sf_LoadImage(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // The loader gets the path that CheckScriptResourcePath returns, not the script's own text.
    thread.SetReturnValueObject(LoadImage(CheckScriptResourcePath(thread, thread.GetParameterString(0)), -1));
}

void sf_LoadAnimImage(TScriptThread& thread)
{
    thread.CheckParameterCount(5);
    // The path is checked in a statement of its own, before the four numbers are read, so a path
    // error comes first. C++ leaves the order of evaluation within one argument list open.
    const std::string path = CheckScriptResourcePath(thread, thread.GetParameterString(0));
    thread.SetReturnValueObject(LoadAnimImage(path, thread.GetParameterInteger(1), thread.GetParameterInteger(2),
                                              thread.GetParameterInteger(3), thread.GetParameterInteger(4), -1));
}

void sf_DrawImage(TScriptThread& thread)
{
    thread.CheckParameterCount(4);
    // The local pointer holds the image for the whole call, so the reference given to DrawImage
    // stays valid.
    auto image = ObjectArgument<TImage>(thread, 0);
    // The position is read as ints and only then widened to float, so a script cannot place an
    // image at a fraction of a unit. The last argument, the frame, goes on as given.
    DrawImage(*image, static_cast<float>(thread.GetParameterInteger(1)), static_cast<float>(thread.GetParameterInteger(2)),
              thread.GetParameterInteger(3));
}

void sf_ImageWidth(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    // The temporary pointer lives until the end of the full expression, which is long enough for
    // the dereferenced image to be measured.
    thread.SetReturnValueInteger(ImageWidth(*ObjectArgument<TImage>(thread, 0)));
}

void sf_ImageHeight(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(ImageHeight(*ObjectArgument<TImage>(thread, 0)));
}

void sf_GetConsoleFont(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    // Gives scripts the font object the console itself holds, ready to pass to TextWidth,
    // TextHeight or DrawText.
    thread.SetReturnValueObject(TConsole::_font);
}

void sf_GetScoreFont(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    // Bound by reference, so the hook is looked up once and not copied.
    const auto& scoreFont = NativeLibraryServices().ScoreFont;
    // Without a hook the script receives a null object instead of an error.
    thread.SetReturnValueObject(scoreFont ? scoreFont() : nullptr);
}

void sf_GraphicsWidth(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueInteger(GraphicsWidth());
}

void sf_GraphicsHeight(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueInteger(GraphicsHeight());
}

void sf_TextWidth(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    // The font is the second argument here but the fourth in DrawText.
    auto font = ObjectArgument<TBitmapFont>(thread, 1);
    // Measures with the same tag setting as DrawText, so the width fits what is drawn. If the two
    // differed, the tags would count as visible characters in one of them and centred text would
    // be off.
    thread.SetReturnValueInteger(TextWidth(thread.GetParameterString(0), *font, INTERPRET_TAGS));
}

void sf_TextHeight(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    auto font = ObjectArgument<TBitmapFont>(thread, 1);
    // Must use the same tag setting as DrawText too.
    thread.SetReturnValueInteger(TextHeight(thread.GetParameterString(0), *font, INTERPRET_TAGS));
}

void sf_DrawText(TScriptThread& thread)
{
    thread.CheckParameterCount(4);
    // The font comes last, after the text and its position, and is fetched first.
    auto font = ObjectArgument<TBitmapFont>(thread, 3);
    DrawText(thread.GetParameterString(0), static_cast<float>(thread.GetParameterInteger(1)),
             static_cast<float>(thread.GetParameterInteger(2)), *font, INTERPRET_TAGS);
}

}  // namespace

void RegisterDrawingNatives()
{
    RegisterNatives({
        {"LoadImage", sf_LoadImage},
        {"LoadAnimImage", sf_LoadAnimImage},
        {"DrawImage", sf_DrawImage},
        {"ImageWidth", sf_ImageWidth},
        {"ImageHeight", sf_ImageHeight},
        {"GetConsoleFont", sf_GetConsoleFont},
        {"GetScoreFont", sf_GetScoreFont},
        {"GraphicsWidth", sf_GraphicsWidth},
        {"GraphicsHeight", sf_GraphicsHeight},
        {"TextWidth", sf_TextWidth},
        {"TextHeight", sf_TextHeight},
        {"DrawText", sf_DrawText},
    });
}
