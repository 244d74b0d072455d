/*
 * Counts the searches a path overlay makes as pointer, map and edit number change, to show when
 * its last result is reused.
 */
#include "editor_test_support.h"
#include "tools/editor/zone_paths.h"
#include "world/map_markers.h"

#include <gtest/gtest.h>

namespace {

// The overlay asks for paths only when the pointer's tile or the map has changed.
TEST(ZonePaths, SearchesAgainOnlyForAnotherTileOrAnEditedMap)
{
    TSessionFixture fixture(TextMap({TextLayer({"....", "....", "...."})}));
    // Needed for any search at all, as the last check shows.
    auto marker = NewEntity<TInsideMapMarker>();
    TZonePaths paths;
    paths.Tiles(*fixture.Map, 0, 5, 5);
    EXPECT_EQ(paths.Searches(), 1);
    // Tiles are 16 pixels wide: 5 and 15 share tile 0, 17 is in tile 1.
    paths.Tiles(*fixture.Map, 0, 15, 1);
    EXPECT_EQ(paths.Searches(), 1) << "the same tile";
    paths.Tiles(*fixture.Map, 0, 17, 1);
    EXPECT_EQ(paths.Searches(), 2) << "the next tile";
    paths.Tiles(*fixture.Map, 1, 17, 1);
    EXPECT_EQ(paths.Searches(), 3) << "the map was edited";
    auto other = TextMap({TextLayer({"...."})});
    paths.Tiles(*other, 1, 17, 1);
    EXPECT_EQ(paths.Searches(), 4) << "another map";
    marker->Dispose();
    paths.Tiles(*other, 2, 17, 1);
    EXPECT_EQ(paths.Searches(), 4) << "no marker, no search";
}

}  // namespace
