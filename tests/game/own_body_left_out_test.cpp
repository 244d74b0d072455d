// A client's copy of its own avatar, made from the host's record, searching a path from where it
// stands in each corner of a walled yard, its box across the corner cell's inner edges.
#include "own_body_left_out.h"
#include "player_test_support.h"

namespace {

class OwnBodyLeftOutTest : public PlayerTest {};

TEST_F(OwnBodyLeftOutTest, AnAvatarWalledInByItsOwnBodyInACornerFindsItsWayOut)
{
    const std::vector<std::string> rows = {
        "########",
        "#......#",
        "#......#",
        "#......#",
        "#......#",
        "########",
    };
    UseMap(rows);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int column = 0; column < static_cast<int>(rows[0].size()); ++column)
            CurrentMap->Layer(0)->Tile(column, row)->InsideArea = rows[row][column] == '#' ? 0 : 1;

    BeHost();
    auto host = PlayerWithBoxAt(0, 40, 40);
    TBankStream record(std::make_shared<TBank>());
    host->SaveState(record);
    record.Seek(0);
    host->Dispose();
    CurrentNetwork().SetIsServer(0);
    auto avatar = NewEntity<TPlayer>();
    avatar->LoadState(record);
    ASSERT_EQ(avatar->PathBlocker, 1) << "a solid entity's record makes it a path blocker";
    ASSERT_EQ(avatar->CollisionBoxWidth, 10);
    ASSERT_EQ(avatar->CollisionBoxHeight, 14);

    // The box's top-left corner: its centre lies in the corner cell, its box reaches into the
    // neighbouring column and row, so its own body covers every floor cell around its start.
    struct TCornerCase {
        const char* Corner;
        float BoxX, BoxY;
    };
    const TCornerCase cases[] = {
        {"north-west", 25, 22},
        {"north-east", 92, 22},
        {"south-west", 25, 59},
        {"south-east", 92, 59},
    };
    const float goalX = CellCentre(4), goalY = CellCentre(3);
    for (const auto& c : cases) {
        avatar->X = c.BoxX - static_cast<float>(avatar->CollisionBoxX);
        avatar->Y = c.BoxY - static_cast<float>(avatar->CollisionBoxY);
        const float fromX = c.BoxX + 5, fromY = c.BoxY + 7;
        ASSERT_FALSE(CurrentMap->CalculatePath(fromX, fromY, goalX, goalY, 0, {0}, 0, 1000.0f))
            << c.Corner << ": its own body walls it in";
        {
            const TOwnBodyLeftOut ownBody(*avatar);
            EXPECT_TRUE(CurrentMap->CalculatePath(fromX, fromY, goalX, goalY, 0, {0}, 0, 1000.0f)) << c.Corner;
        }
        EXPECT_EQ(avatar->PathBlocker, 1) << c.Corner << ": it blocks the searches of others again";
    }
}

}  // namespace
