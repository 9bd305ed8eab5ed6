/*
 * Checks the built-in texts and the language files that replace them. ArgumentKinds reduces a
 * format to the arguments it takes, and Shown reduces a formatted text to its visible characters,
 * so layout can be measured in columns. The remaining tests write small files and read them
 * through TLanguage::Load, which starts from the built-in texts each time.
 */
#include "records/caller/language.h"

#include "records/caller/language_texts.h"
#include "records/support/format.h"
#include "records/support/text.h"
#include "tests/support/fixtures.h"

#include <map>
#include <set>

namespace {

// What a terminal would show of a text.
std::string Shown(std::string_view text)
{
    std::string shown;
    while (!text.empty()) {
        size_t length = 1;
        // Control codes take up no column: 16 01 is followed by one more byte, and 16 07 stands
        // alone. Code 19 repeats the next character as often as the byte after it says, so 19 '-'
        // 05 shows five dashes.
        if (text.starts_with("\x16\x01"))
            length = 3;
        else if (text.starts_with("\x16\x07"))
            length = 2;
        else if (text.starts_with('\x19'))
            shown.append(text[2], text[1]), length = 3;
        else if (text[0] != '\x0c')
            shown += text[0];
        text.remove_prefix(length);
    }
    return shown;
}

// 's', 'c' or, for any number, 'n' for each argument that a format takes.
std::string ArgumentKinds(std::string_view format)
{
    std::string kinds;
    for (size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', at + 1)) {
        // Skips flags, width, precision and the l modifier, so "%-20.20s %5lu" gives "sn". A
        // percent sign with nothing behind it makes at() throw.
        const char letter = format.at(format.find_first_not_of("-.0123456789l", at + 1));
        kinds += letter == 'u' || letter == 'd' ? 'n' : letter;
    }
    return kinds;
}

TEST(Language, EveryTextHasOneRowAndTakesTheArgumentsThatItIsGiven)
{
    // Maps each sequence of arguments to the ids of the texts that take it. An id without an entry
    // must take none, because a format that expects more than its caller passes would break at run
    // time.
    const std::map<std::string, std::set<int>> given = {
        {"s",
         {58, 59, 60, 61, 62, 63, 68, 69, 96, 97, 98, 105, 110, 114, 119, 129, 130, 153, 167, 168, 170, 172, 176, 177}},
        {"n", {41, 52, 53, 117, 146, 149, 161, 171, 174}},
        {"ss", {44, 55, 127, 148, 152}},
        {"sss", {56, 57}},
        {"sc", {46}},
        {"nn", {47, 54}},
        {"nnn", {48, 49, 156}},
        {"nnnn", {50}},
        {"sns", {70, 108, 128}},
        {"nsnnn", {118, 162, 175}},
        {"nssnnn", {155}},
        {"snnnns", {125, 126}},
        {"snnss", {179}},
        {"DCZHM", {51}},
    };
    std::set<int> seen;
    for (const BuiltInText& text : BuiltInTexts()) {
        const int id = static_cast<int>(text.Id);
        const auto row = std::ranges::find_if(given, [&](const auto& kinds) { return kinds.second.contains(id); });
        EXPECT_EQ(ArgumentKinds(text.Text), row == given.end() ? "" : row->first) << text.Keyword;
        // A set counts an id once, so a repeated row does not raise the total.
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), LastTextId);
}

TEST(Language, ListsAndHeadersFitTheScreen)
{
    const TLanguage language;
    const auto show = [&](TextId id, const auto&... values) {
        // Codes are resolved after formatting, so one whose bytes come from an argument is
        // measured as it would appear.
        return Shown(Format(language.Text(id).Bytes(), values...));
    };
    // At 100 characters this is wider than any column, so a line keeps its length only if its
    // format cuts the values.
    const std::string wide(100, 'x');
    EXPECT_EQ(show(TextId::MessageHdr, "E-Mail", char{71}).size(), 80u);
    EXPECT_EQ(SplitLines(show(TextId::MessageAreaHeader)).size(), 3u);
    EXPECT_EQ(SplitLines(show(TextId::FileListHeader)).size(), 2u);
    for (const std::string& line :
         {show(TextId::MessageFrom, wide, wide, wide), show(TextId::MessageSubject, wide),
          show(TextId::MessageAreaList, wide, 99999, wide), show(TextId::MessageAreaSeparator),
          show(TextId::FileListTagged, wide, 9999, 31, 12, 99, wide), show(TextId::FileListComment, wide),
          show(TextId::FileListSeparator), show(TextId::OnlineEntry, wide, 1, 115200, wide, wide)})
        EXPECT_EQ(line.find('\n'), 79u) << line;
}

TEST(Language, LinesOfAFile)
{
    // Keywords ignore case, the value runs from the first quote to the last, and the last matching
    // line wins. Three digits form an octal code cut to 8 bits: \499 is 4 * 64 + 9 * 8 + 9 = 337,
    // less 256 is 81, the letter Q. Incomplete or unknown escapes lose the backslash and the
    // character behind it, so "a\12" gives "a2". An unclosed quote gives an empty text, while a
    // line without quotes or with a tab after the keyword leaves the default YES.
    const std::pair<std::string, std::string> cases[] = {
        {R"(yes = "Ja")", "Ja"},
        {R"(  =Yes anything "a "quoted" word" tail)", R"(a "quoted" word)"},
        {"Yes \"first\"\r\nYes \"last\"\r\n", "last"},
        {R"(Yes "\x41\102\tC\a\r\n\x00\499")", "AB\tC\a\r\n\0Q"s},
        {R"(Yes "a\"b\\c\qd\")", "abcd"},
        {R"(Yes "a\x4")", "a4"},
        {R"(Yes "a\12")", "a2"},
        {R"(Yes "open)", ""},
        {"Yes\t\"tab\"", "YES"},
        {"Yes = bare", "YES"},
        {R"(; Yes "comment")", "YES"},
    };
    for (const auto& [file, text] : cases) {
        PutFile("a.lng", file);
        TLanguage language;
        ASSERT_TRUE(language.Load("a.lng"));
        EXPECT_EQ(language.Text(TextId::Yes).Bytes(), text) << file;
    }
}

TEST(Language, SettingsLiveInMembersAndEachFileStartsFromTheDefaults)
{
    PutFile("de.lng", "LanguageName \"Deutsch\"\nMenuPath \"de\\new\"\nYesKey \"Ja\"\nNoKey \"\"\nJuni \"Jun\\x69\"\n"
                      "PasswordsDiffer \"x\"\n");
    PutFile("en.lng", "June \"Midsummer\"\n");
    TLanguage language;
    EXPECT_EQ(language.Month(6), "June");
    EXPECT_EQ(language.Text(TextId::EMailReplyMessage), "E");

    ASSERT_TRUE(language.Load("de.lng"));
    // A failed load must keep the language that is already in place.
    EXPECT_FALSE(language.Load("missing.lng"));
    EXPECT_EQ(language.LanguageName, "Deutsch");
    // Paths are taken literally, so the \n in "de\new" does not become a line end.
    EXPECT_EQ(language.MenuPath, "de\\new");
    // Only the first character of a key setting counts, and an empty one gives zero.
    EXPECT_EQ(std::pair(language.YesKey, language.NoKey), std::pair('J', '\0'));
    EXPECT_EQ(language.Month(6), "Juni");
    // The file's line for this text has no effect; the built-in wording stays.
    EXPECT_EQ(language.Text(TextId::PasswordsDiffer), TLanguage().Text(TextId::PasswordsDiffer));
    for (const int id : {0, 1, 7, 17, 99, 180})
        EXPECT_TRUE(language.Text(static_cast<TextId>(id)).empty()) << id;

    ASSERT_TRUE(language.Load("en.lng"));
    EXPECT_EQ(language.Month(6), "Midsummer");
    // A month outside the year gives an empty text.
    EXPECT_EQ(language.Month(13), "");
    // The second file sets only June, so the keys and paths of the first must be gone.
    EXPECT_EQ(language.YesKey, 'Y');
    EXPECT_TRUE(language.MenuPath.empty());
}

} // namespace
