/*
 * Runs the line editor through TCommentEditor: keys go in, and the description left in a FileEntry
 * is compared with the expected lines. Entry comes first, and the menu of commands follows only if
 * Write returns true, so /SAVE ends a case at once while /OK leads on to the menu.
 */
#include "bbs/editors/comment_editor.h"
#include "records/files/file_entry.h"
#include "tests/unit/bbs/messages/area_fixture.h"

namespace {

// The comment editor has all of the line commands, and at this width takes 12 characters a line.
class LineEditor : public InArea {
protected:
    Strings Described(std::string_view keys)
    {
        FileEntry file;
        TCommentEditor editor(Context(), file, 22);
        Screen = Do(keys, [&] {
            if (editor.Write())
                editor.Menu();
        });
        return {file.Description.begin(), file.Description.end()};
    }

    std::string Screen;
};

TEST_F(LineEditor, EntryWrapsWordsAndKnowsItsCommands)
{
    // "one two three" would need 13 characters, so "three" moves down. The blank that starts "
    // bcdefghijklm" is no place to break, and the row is cut at 12. A zero byte behind a return is
    // dropped; elsewhere it takes the next byte with it as an extended key.
    const std::pair<std::string, Strings> cases[] = {
        {"one two three four\r/save\r", {"one two", "three four"}},
        {"abcdefghijklmn\r/Save\r", {"abcdefghijkl", "mn"}},
        {" bcdefghijklm\r/SAVE\r", {" bcdefghijkl", "m"}},
        {"one two six ten\r/SAVE\r", {"one two six ", "ten"}},
        {"\bax\b\x7f\x81\x01\0H!\r\r/?\r/? \r/SAVE\r"s, {"\x81!", "", "/? "}},
        {"telnet\r\0Hello\r\0/SAVE\r"s, {"telnet", "Hello"}},
        {"a\x1b[1~\x1b[3~b\x1bOH\x1b[6;1Rc\x1b[2~\x1bOF\x1b[5~d\r/SAVE\r", {"abcd"}},
        {"/SAVE\r", {}},
    };
    for (const auto& [keys, lines] : cases)
        EXPECT_EQ(Described(keys), lines) << keys;
}

TEST_F(LineEditor, CommandsWorkOnNumberedLines)
{
    // Every case starts from the lines "a a", "b" and "c". C replaces the first match only, giving
    // "xy a", and an empty answer to R keeps the line.
    const std::pair<std::string, Strings> cases[] = {
        {"R2\rnew\rS", {"a a", "new", "c"}},
        {"R2\r\rR\rR0\rHS", {"a a", "b", "c"}},
        {"C1\ra\rxy\rC2\rb\r\rC3\rz\ry\rS", {"xy a", "", "c"}},
        {"D4\r3\r?nD1\ryS", {"b", "c"}},
        {"I1\rx\ry\r/SAVE\rAz\r/OK\rS", {"a a", "x", "y", "b", "c", "z"}},
        {"D3\ryD1\ryD1\ryI1\r0\rAonly\r/SAVE\r", {"only"}},
        {"Nnew\r/SAVE\r", {"new"}},
        {"X\rS", {"a a", "b", "c"}},
        {"Xy", {}},
    };
    for (const auto& [keys, lines] : cases)
        EXPECT_EQ(Described("a a\rb\rc\r/ok\r" + keys), lines) << keys;

    // I3 is refused with two lines present. After the answer 1, entry is numbered from 2, and the
    // /OK typed at 3 is not stored.
    Described("a\rb\r/OK\rI3\r1\rx\r/OK\rLS");
    EXPECT_TRUE(Has(Screen, "out of range!\n\nInsert after which line (1-2)? 1\n"));
    EXPECT_TRUE(Has(Screen, "\xbf\n  2: x\n  3: /OK"));
    EXPECT_TRUE(Has(Screen, "\n  1: a\n  2: x\n  3: b\n"));
}

TEST_F(LineEditor, ALostCarrierSavesWhatWasTyped)
{
    // The unfinished line is kept too, wrapped as usual, but the result is false, so no menu would
    // follow.
    FileEntry file;
    Type("one\rtwo and threes");
    EXPECT_FALSE(TCommentEditor(Context(), file, 22).Write());
    EXPECT_EQ(Strings(file.Description.begin(), file.Description.end()), (Strings{"one", "two and", "threes"}));
}

} // namespace
