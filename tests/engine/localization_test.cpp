// Caption files: parsing, look-up and the fall-back to English.
#include "engine/core/localization.h"
#include "engine_test_support.h"
#include "log_capture.h"

namespace {

// The captions are shared by the whole program, so they are emptied before each test; otherwise
// entries from an earlier one could satisfy a look-up.
class Localization : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        TLocalization::Captions().clear();
    }
};

struct TCaptionCase {
    const char* what;
    const char* file;
    const char* name;
    const char* text;  // nullptr: not stored
};

TEST_F(Localization, ParsesCaptions)
{
    // Names are stored trimmed and in lower case, which is why the look-ups use "hello" for the
    // tag Hello. The blank and none cases mark a border: a tag followed by empty lines is stored
    // with empty text, but a tag at the very end of the input is not stored.
    const std::vector<TCaptionCase> cases = {
        {"trailing empty lines dropped", "[tag:Hello]\nHi\nthere\n\n\n", "hello", "Hi\nthere"},
        {"comment lines skipped", "[tag:a]\n#note\nText\n", "a", "Text"},
        {"tag word without case", "[TAG:Shout]\nLoud\n", "shout", "Loud"},
        {"name trimmed", "[tag:  spaced \t]\nx\n", "spaced", "x"},
        {"no closing bracket takes the rest", "[tag:open\nx\n", "open", "x"},
        {"carriage return stays in the line", "[tag:crlf]\r\nx\r\n", "crlf", "x\r"},
        {"empty lines only stored empty", "[tag:blank]\n\n\n", "blank", ""},
        {"empty name dropped", "[tag: ]\nlost\n", "", nullptr},
        {"lines before the first tag dropped", "stray\n[tag:b]\ny", "b", "y"},
        {"no text at all is not stored", "[tag:none]", "none", nullptr},
    };
    for (const auto& c : cases) {
        TLocalization::Captions().clear();
        TLocalization::ParseCaptions(c.file);
        const auto found = TLocalization::Captions().find(c.name);
        if (!c.text) {
            EXPECT_EQ(found, TLocalization::Captions().end()) << c.what;
            continue;
        }
        // Stops the test here, because the next line reads through the iterator.
        ASSERT_NE(found, TLocalization::Captions().end()) << c.what;
        EXPECT_EQ(found->second, c.text) << c.what;
    }
}

TEST_F(Localization, SecondDefinitionWinsAndLookupIgnoresCase)
{
    TLocalization::ParseCaptions("[tag:Hello]\nfirst\n[tag:hello]\nsecond\n");
    EXPECT_EQ(TLocalization::GetText("HELLO"), "second");
    EXPECT_EQ(TLocalization::GetText("Nothing"), "Invalid Key:\nNothing");
    // Text of blanks alone counts as missing, so GetText answers as it does for an unknown key,
    // with the key in the spelling asked for.
    TLocalization::ParseCaptions("[tag:spaces]\n  \n\t\n");
    EXPECT_EQ(TLocalization::GetText("spaces"), "Invalid Key:\nspaces");
}

TEST_F(Localization, MissingLanguageFallsBackToEnglish)
{
    // Only the English file exists, so loading German must go through the fall-back and still
    // report success with 1.
    WriteFile("Bin/Config/Localization/English/English.ini", "[tag:hello]\nHello\n");
    TLogCapture log;
    EXPECT_EQ(TLocalization::Load("German"), 1);
    EXPECT_EQ(TLocalization::GetText("hello"), "Hello");
    EXPECT_TRUE(log.Contains("Failed to load localization \"German\", configuration file dosen't exist. Defaulting to "
                             "default localization."));
    EXPECT_TRUE(log.Contains("Loaded 1 captions ..."));
}

TEST_F(Localization, MissingEnglishFails)
{
    TLogCapture log;
    // With neither language on disk the fall-back fails as well, and the result is 0.
    EXPECT_EQ(TLocalization::Load("German"), 0);
    EXPECT_TRUE(log.Contains("Failed to load default localization \"English\". Critical failure."));
}

}  // namespace
