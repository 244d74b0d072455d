// The loadout screen: the turning preview of the four avatars with their equipped items,
// the level bar, the name box, the slot boxes and the chat nick on leaving.
#include "engine/log_capture.h"
#include "frontend/menus/loadout_menu_screen.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/select_item_menu_screen.h"
#include "net/irc_bot.h"
#include "net/ngircd_server.h"
#include "platform/filesystem.h"
#include "profile_screens_test_support.h"
#include "support/x_server.h"

#include <algorithm>

namespace {

// A chat client that only writes down the nicks it is given.
class TLoadoutNickRecorder : public TIRCBot {
public:
    // Does not call the base class, so no connection is needed. Repeated names are kept, which
    // lets a test check how often a rename was sent.
    void ChangeNick(const std::string& name) override { nicks.push_back(name); }
    std::vector<std::string> nicks;
};

class LoadoutScreenTest : public TProfileScreensTest {
protected:
    void TearDown() override
    {
        // The client is a global, so it is dropped here to keep one test's recorder out of the
        // next.
        GameIRC.reset();
        TProfileScreensTest::TearDown();
    }
    // The draw calls of one preview at a clock time, for a canvas at (20, 60) of 100 x 120.
    std::vector<TDrawCall> PreviewAt(TLoadoutMenuScreen& screen, int64_t now)
    {
        // The picture depends on the clock alone, so the time is set outright and cases may jump
        // about. The calls are returned as a copy, because the next preview clears the recording.
        clock_ = now;
        graphics_->Calls.clear();
        screen.RenderPreview(20, 60, 100, 120);
        return graphics_->Calls;
    }
    // Draw calls record the platform image, not the TImage around it, so this unwraps one for
    // comparison. A null image gives null.
    static const TPlatformImage* Picture(const Ref<TImage>& image) { return image ? image->_image.get() : nullptr; }
};

TEST_F(LoadoutScreenTest, PreviewTurnsEachAvatarOnceRoundInFourSeconds)
{
    struct TPreviewCase {
        int64_t now;
        int avatar;
        int facing;  // direction index
    };
    // An avatar lasts 4000 ms and a step 500 ms, so the avatar is now / 4000 and the step is now %
    // 4000 / 500, starting over at 16000. At 15999 that is avatar index 3 and step 7. The
    // direction index does not follow the clockwise steps: step 7, north-west, has index 2.
    const TPreviewCase cases[] = {
        {0, 0, 0},      // avatar 1 facing north
        {499, 0, 0},
        {500, 0, 1},    // one step clockwise: north-east
        {3999, 0, 2},   // the eighth step: north-west
        {4000, 1, 0},   // avatar 2 starts facing north
        {15999, 3, 2},  // avatar 4's last step
        {16000, 0, 0},  // and round again
    };
    auto screen = std::make_shared<TLoadoutMenuScreen>();
    for (const auto& c : cases) {
        const auto calls = PreviewAt(*screen, c.now);
        // With no items equipped there is nothing else to draw; each drawn item would add two more
        // calls.
        ASSERT_EQ(calls.size(), 2u) << c.now << ": legs, then head";
        const TAvatarPreviewImages avatar = AvatarPreviewImages(c.avatar);
        EXPECT_EQ(calls[0].Image, Picture(avatar.Legs)) << c.now;
        EXPECT_EQ(calls[0].Frame, c.facing) << c.now << ": walk_" << DirectionNames[c.facing];
        EXPECT_EQ(calls[1].Image, Picture(avatar.Head)) << c.now;
        EXPECT_EQ(calls[1].Frame, c.facing) << c.now << ": pistol_" << DirectionNames[c.facing] << " without a weapon";
        // The canvas centre is 20 + 100 / 2 = 70, less 4 pixels at scale 2, which gives 62. In the
        // same way the height is 60 + 120 / 2 - 20 - 8 = 92.
        EXPECT_FLOAT_EQ(calls[1].X, 20 + 50 - 2 * 4);
        EXPECT_FLOAT_EQ(calls[1].Y, 60 + 60 - 20 - 2 * 4);
        EXPECT_FLOAT_EQ(calls[1].State.ScaleX, 2);
        EXPECT_FLOAT_EQ(calls[1].State.Alpha, 1);
    }
    // The scale is shared drawing state: left at 2, it would enlarge whatever is drawn next.
    EXPECT_FLOAT_EQ(graphics_->State().ScaleX, 1) << "scale put back";
}

TEST_F(LoadoutScreenTest, PreviewWearsTheEquippedItemsAndTheSlotDefaults)
{
    auto shotgun = std::make_shared<TWeapon>();
    shotgun->Settings_Name = "Shotgun";
    shotgun->Animations_Avatar_Walk = "shotgun_";
    // The hat names its starting weapon by text, so a weapon of that name has to be in the list
    // for the preview to find its walk prefix.
    WeaponList.AddLast(shotgun);

    const auto hatImage = LoadINIImage("pak::Bin\\Graphics\\Items\\hat.ini");
    ASSERT_NE(hatImage, nullptr);
    auto hat = AddItem({1, "Hat", "Hats", 0});
    hat->Settings_Overlay_Image = hatImage;
    hat->Status_Starting_Weapon = "Shotgun";
    // Called last for each of the three items, once the overlay image it works with is in place.
    hat->LoadAnims();
    auto& hatSlot = *Profile().Items[0];
    hatSlot.Item = hat;
    // The first tint is for avatar 1 and the one ending in _2 for avatar 2. One is mostly red and
    // the other mostly green, so a mix-up of the two shows.
    hatSlot.Tint_Red = 200, hatSlot.Tint_Green = 10, hatSlot.Tint_Blue = 10;
    hatSlot.Tint_Red_2 = 10, hatSlot.Tint_Green_2 = 200, hatSlot.Tint_Blue_2 = 10;

    // If it were drawn, the counts below would be 8 and 6 instead of 6 and 4.
    auto badge = AddItem({2, "Badge", "Badges", 2});  // worn, but not drawn on the avatar
    badge->Settings_Overlay_Image = hatImage;
    badge->Settings_Render_Overlay = 0;
    badge->LoadAnims();
    Profile().Items[2]->Item = badge;

    auto glove = AddItem({3, "Glove", "Gloves", 1});  // the weapon slot's default for avatar 1 only
    glove->Settings_Overlay_Image = hatImage;
    // The index counts from 0, so this is avatar 1. The glove is not put into a profile slot here,
    // so it can only appear as the default.
    glove->Settings_Default_Item_Player_Index = 0;
    glove->Settings_Tint_Red = 1, glove->Settings_Tint_Green = 2, glove->Settings_Tint_Blue = 3;
    glove->LoadAnims();

    auto screen = std::make_shared<TLoadoutMenuScreen>();
    const auto first = PreviewAt(*screen, 500);  // avatar 1, north-east
    // The order fixes the indexes used below: 0 legs, 1 head, 2 and 3 the hat's plain and tinted
    // parts, 4 and 5 the glove's.
    ASSERT_EQ(first.size(), 6u) << "legs, head, the hat's two parts, the default glove's two parts";
    // At 500 ms the facing is index 1. The shotgun_ frames follow the eight pistol_ ones, so the
    // head is at 8 + 1; the hat's tinted frames likewise follow its eight plain ones.
    EXPECT_EQ(first[1].Frame, 8 + 1) << "the head walks with the starting weapon: shotgun_ne";
    EXPECT_EQ(first[2].Image, Picture(hatImage));
    EXPECT_EQ(first[2].Frame, 1);
    EXPECT_EQ(first[3].Frame, 8 + 1) << "tint_ne";
    EXPECT_EQ(first[3].State.Red, 200) << "the slot's own tint for avatar 1";
    EXPECT_EQ(first[5].State.Red, 1) << "the default item's own tint";
    EXPECT_EQ(first[5].State.Blue, 3);

    // 4000 ms is step 0 of avatar 2, so the facing is index 0 and the tinted part is at frame 8.
    const auto second = PreviewAt(*screen, 4000);  // avatar 2, north
    ASSERT_EQ(second.size(), 4u) << "no default glove for avatar 2";
    EXPECT_EQ(second[3].State.Green, 200) << "the slot's tint for avatar 2";
    EXPECT_EQ(second[3].Frame, 8);
}

TEST_F(LoadoutScreenTest, LevelBarSpansTheCurrentRank)
{
    // Ten points past the threshold put the XP inside a rank, so the bar's value differs from its
    // lower end.
    Profile().XP = TProfile::XPForRank(3) + 10;
    // Setting XP directly leaves Rank as it was, so it is worked out again before the screen is
    // built from it.
    Profile().Rank = Profile().CurrentRank();
    auto screen = std::make_shared<TLoadoutMenuScreen>();
    EXPECT_FLOAT_EQ(screen->_levelProgress->MinValue, static_cast<float>(TProfile::XPForRank(Profile().Rank)));
    EXPECT_FLOAT_EQ(screen->_levelProgress->MaxValue, static_cast<float>(TProfile::XPForRank(Profile().Rank + 1)));
    EXPECT_FLOAT_EQ(screen->_levelProgress->Value, static_cast<float>(Profile().XP));
    bool levelShown = false;
    for (const auto& element : screen->Elements.ToVector())
        if (auto text = std::dynamic_pointer_cast<TTextMenuElement>(element))
            levelShown |= text->Text == "Level: [c=255,255,255]" + std::to_string(Profile().Rank) + "[/c]";
    EXPECT_TRUE(levelShown);
    EXPECT_EQ(screen->_previewCanvas->CanFocus, 0);
}

TEST_F(LoadoutScreenTest, NameBoxKeepsTheTrimmedNameAndABlankOneIsUntitled)
{
    auto& config = *GameEngine->_configFile;
    config.Keys_Key = {"Space|fire"};
    // Each accepted name is saved at once, so the file has to lie in the test's own directory.
    GameEngine->_configURL = (dir_.Path() / "drovask.ini").string();
    config.Profile_Username = "Ann";
    auto screen = Show(std::make_shared<TLoadoutMenuScreen>());
    EXPECT_EQ(screen->_nameTextBox->Text, "Ann");
    for (const auto& [typed, kept] : std::vector<std::pair<std::string, std::string>>{{"Bea", "Bea"}, {"   ", "Untitled"},
                                                                                     {"", "Untitled"},
                                                                                     {" Bob  ", "Bob"}}) {
        // Setting the text alone changes nothing in the configuration; acting on the box is what
        // takes the name over.
        screen->_nameTextBox->Text = typed;
        Act(screen->_nameTextBox);
        EXPECT_EQ(config.Profile_Username, kept) << '"' << typed << '"';
        std::string saved;
        ASSERT_TRUE(LoadText(GameEngine->_configURL, saved));
        // Matching from line break to line break checks the whole entry, so untrimmed spaces after
        // the name would fail.
        EXPECT_NE(saved.find("\nusername=" + kept + "\r\n"), std::string::npos) << "saved on every change";
    }
}

TEST_F(LoadoutScreenTest, SlotBoxesOpenTheItemSelectionForTheirSlot)
{
    // Pointers to members let one loop try all three boxes. The slot numbers do not follow the
    // order on the list: the accessory is 2 and the weapon 1.
    const std::pair<Ref<TCanvasMenuElement> TLoadoutMenuScreen::*, int32_t> slots[] = {
        {&TLoadoutMenuScreen::_headCanvas, 0},
        {&TLoadoutMenuScreen::_accessoryCanvas, 2},
        {&TLoadoutMenuScreen::_weaponCanvas, 1},
    };
    for (const auto& [canvas, slot] : slots) {
        // Acting on a box leaves the loadout, so each turn needs a new one.
        auto screen = Show(std::make_shared<TLoadoutMenuScreen>());
        Act((*screen).*canvas);
        const auto selection = std::dynamic_pointer_cast<TSelectItemMenuScreen>(TMenuScreen::ActiveScreen);
        ASSERT_NE(selection, nullptr) << slot;
        EXPECT_EQ(selection->ItemSlot, slot);
    }
}

TEST_F(LoadoutScreenTest, LeavingRenamesTheChatUserOnlyAfterAChange)
{
    auto chat = std::make_shared<TLoadoutNickRecorder>();
    GameIRC = chat;
    GameEngine->_configFile->Profile_Username = "Ann";
    auto unchanged = Show(std::make_shared<TLoadoutMenuScreen>());
    // The same name is entered again: acting on the box is not enough, the name has to differ from
    // the one at the start.
    unchanged->_nameTextBox->Text = "Ann";
    Act(unchanged->_nameTextBox);
    Act(unchanged->_backButton);
    EXPECT_TRUE(chat->nicks.empty());

    auto renamed = Show(std::make_shared<TLoadoutMenuScreen>());
    // Two changes in one visit: "Bo" must not reach the chat, since the rename waits until the
    // screen is left.
    renamed->_nameTextBox->Text = "Bo";
    Act(renamed->_nameTextBox);
    renamed->_nameTextBox->Text = "Bob";
    Act(renamed->_nameTextBox);
    Act(renamed->_backButton);
    EXPECT_EQ(chat->nicks, std::vector<std::string>{"Bob"}) << "once, with the last name";
    EXPECT_NE(TMenuScreen::ActiveScreen, renamed);

    // Through the item selection and back: the loadout it returns to is a new one, which
    // still knows the name the first one started with.
    for (const std::string name : {"Bob", "Dee"}) {
        // The profile's name is "Bob" at the start of both turns, so the first turn changes
        // nothing and the second renames to "Dee".
        chat->nicks.clear();
        auto before = Show(std::make_shared<TLoadoutMenuScreen>());
        before->_nameTextBox->Text = name;
        Act(before->_nameTextBox);
        Act(before->_headCanvas);
        const auto selection = std::dynamic_pointer_cast<TSelectItemMenuScreen>(TMenuScreen::ActiveScreen);
        ASSERT_NE(selection, nullptr);
        Act(selection->_backButton);
        const auto after = std::dynamic_pointer_cast<TLoadoutMenuScreen>(TMenuScreen::ActiveScreen);
        ASSERT_NE(after, nullptr);
        // A different object, so the starting name must have been handed through the item
        // selection. If this screen took "Dee" as its start, it would see no change and send
        // nothing.
        ASSERT_NE(after, before);
        Act(after->_backButton);
        EXPECT_EQ(chat->nicks, name == "Bob" ? std::vector<std::string>{} : std::vector<std::string>{"Dee"}) << name;
    }

    GameIRC.reset();
    auto withoutChat = Show(std::make_shared<TLoadoutMenuScreen>());
    withoutChat->_nameTextBox->Text = "Cy";
    Act(withoutChat->_nameTextBox);
    Act(withoutChat->_backButton);  // no chat client: nothing to rename
}

// Leaving the loadout against a real chat server: a watcher in the channel sees the game's
// user rename itself once, and not at all when the name stayed.
TEST_F(LoadoutScreenTest, LeavingRenamesOnTheChatServer)
{
    if (!OnPath("ngircd") && FileType("/usr/sbin/ngircd") != FILETYPE_FILE) GTEST_SKIP() << "ngircd is not installed";
    SetClockSource(nullptr);  // the chat client's waits run on the real clock
    TNgircdServer server(dir_.Path());
    ASSERT_TRUE(server.Ready());
    // Both ends need turns here: the client's update and the server's drain. The limit of 5000
    // rounds of at least 1 ms ends a wait that would never succeed, and the last check also counts
    // what the final round brought.
    const auto pumpUntil = [&](const auto& condition) {
        for (int i = 0; i < 5000 && !condition(); ++i) {
            if (GameIRC) GameIRC->Update();
            server.Drain();
            Delay(1);
        }
        return condition();
    };
    TIrcMember watcher(server.Port(), "Watcher");
    watcher.Send("JOIN #drovask");
    // The watcher has to be in the channel before Ann joins, or it would miss the join awaited
    // below.
    ASSERT_TRUE(pumpUntil([&] { return watcher.Has("JOIN :#drovask"); }));
    GameIRC = std::make_shared<TIRCBot>();
    ASSERT_EQ(GameIRC->Connect("127.0.0.1", server.Port()), 1);
    ASSERT_EQ(GameIRC->Login("Ann"), 1);
    ASSERT_EQ(GameIRC->Join("#drovask"), 1);
    ASSERT_TRUE(pumpUntil([&] { return watcher.Has(":Ann!"); }));

    // Counts renames as the server passes them on, with the sender in front, as in ":Ann!... NICK
    // :Bob". The space before the word leaves out a NICK at the start of a line.
    const auto nickLines = [&] {
        const std::string& seen = watcher.Received();
        int count = 0;
        for (std::size_t at = seen.find(" NICK "); at != std::string::npos; at = seen.find(" NICK ", at + 1)) ++count;
        return count;
    };
    // Has to equal the nick logged in above, as the screen compares names with this one.
    GameEngine->_configFile->Profile_Username = "Ann";
    auto renamed = Show(std::make_shared<TLoadoutMenuScreen>());
    renamed->_nameTextBox->Text = "Bob";
    Act(renamed->_nameTextBox);
    Act(renamed->_backButton);
    ASSERT_TRUE(pumpUntil([&] { return watcher.Has(":Ann!~Ann@") && watcher.Has("NICK :Bob"); }))
        << watcher.Received();

    // The configuration now holds "Bob", so this visit starts and ends with the same name.
    auto unchanged = Show(std::make_shared<TLoadoutMenuScreen>());
    Act(unchanged->_backButton);
    GameIRC->Send("marker");  // after anything the screen sent, on the same connection
    // One connection keeps its order, so once the marker is here a second rename would have
    // arrived too, and the count below is final without a timed wait.
    ASSERT_TRUE(pumpUntil([&] { return watcher.Has("PRIVMSG #drovask :marker"); }));
    EXPECT_EQ(nickLines(), 1);
    GameIRC->Disconnect();
}

}  // namespace
