/*
 * Drives wpickstr and wpickfile with queued keys and checks the index or path that comes back.
 * Pick supplies a default frame that holds two columns of three rows, and the expected indexes
 * depend on it. The file test builds its own directory tree and walks down and up through it.
 */
#include "tests/support/screen.h"
#include "window/controls/pick_list.h"

namespace {

using namespace Key;
using PickLists = ScreenTest;

const Strings Eleven{"alpha", "bravo", "charlie", "delta",    "echo", "foxtrot",
                     "golf",  "hotel", "india",   "Alphabet", "kilo"};

int Pick(const Strings& strings, int initial = 0, Rect frame = {0, 0, 4, 31})
{
    return wpickstr(frame, BoxType::Single, 0x70, 0x70, 0x1F, strings, initial);
}

} // namespace

TEST_F(PickLists, MovingThroughTwoColumnsOfThreeRows)
{
    // Indexes run along the rows, so Down adds 2: from 1, five presses give 3, 5, 7, 9 and then
    // stay. PageDown from 5 ends on 9, as there is no 11.
    const std::tuple<int, Keys, int> cases[]{
        {99, {}, 0},
        {0, {Left, Up, PageUp}, 0},
        {5, {Right, PageUp}, 4},
        {0, {End, Right, PageDown}, 10},
        {1, {Down, Down, Down, Down, Down}, 9},
        {1, {PageDown}, 7},
        {5, {PageDown}, 9},
        {10, {PageUp}, 4},
        {8, {Home, Down}, 2},
        {0, {"a"}, 9},
        {0, {"aAz"}, 0},
    };
    for (const auto& [initial, keys, index] : cases) {
        Press(keys);
        Press(Enter);
        EXPECT_EQ(Pick(Eleven, initial), index);
    }
    EXPECT_EQ(ScreenText(), Strings(ScreenRows));
}

TEST_F(PickLists, NothingIsPickedFromAnEmptyListOrANarrowWindow)
{
    Press(End, Down, PageDown, PageUp, "a", Enter);
    EXPECT_EQ(Pick({}, 0, {0, 0, 4, FitToList}), NothingPicked);
    // Even an empty list must use up the keys to Enter, or the next pick would receive them.
    EXPECT_FALSE(kbmhit());
    // Seven columns remain inside the border, too few for the eight letters of Alphabet.
    EXPECT_EQ(Pick(Eleven, 0, {0, 0, 4, 8}), NothingPicked);
    EXPECT_EQ(_winfo.Error, WinError::TooLong);
}

TEST_F(PickLists, AFileIsPickedByItsRealPath)
{
    for (const char* name : {"Menus/a.b.MNU", "Menus/notes.txt", "Menus/A long directory/a very long name.mnu"})
        PutFile(name, "");
    const std::string start = AbsolutePath("Menus");
    Strings titles;
    const auto pick = [&](std::string_view pattern) {
        // The callback runs once for each directory shown, so titles records the path taken.
        return wpickfile({0, 0, 9, 200}, BoxType::Single, 0x70, 0x70, 0x1F, true, pattern,
                         [&] { titles.push_back(*ActiveWindow()->Title); });
    };

    Press(Right, Right, Enter, End, Enter);
    EXPECT_EQ(pick("Menus/*.mnu"), start + "/A long directory/a very long name.mnu");
    EXPECT_EQ(titles, (Strings{" " + start + "/*.mnu ", " " + start + "/A long directory/*.mnu "}));
    Press(Enter, End, Enter);
    EXPECT_EQ(pick("C:Menus/A long directory/*.mnu"), start + "/a.b.MNU");
    EXPECT_EQ(pick("Missing/*.mnu"), std::nullopt);
    EXPECT_EQ(_winfo.Error, WinError::BadDirectory);
    EXPECT_EQ(AbsolutePath("Menus"), start);
}
