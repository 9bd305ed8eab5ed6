/*
 * Checks the filter between a remote server's text and the caller's terminal, feeding each sample
 * in two pieces cut at every possible place.
 */
#include "bbs/internet/server_text.h"

#include "tests/support/fixtures.h"

namespace {

TEST(ServerText, NoSequenceOfAServerReachesTheCallersTerminalWhereverTheBytesAreCut)
{
    using enum ServerText::Screen;
    // Plain drops the sequences altogether, while Remote lets colours, cursor moves and erasing
    // through but not queries or titles. An overlong sequence goes as a whole, its final "m"
    // included. A line break ends an unfinished "\x1b[12", but not an unfinished title.
    const struct {
        ServerText::Screen Screen;
        std::string FromServer, Shown;
    } cases[] = {
        {Plain, "name\x1b]0;title\x07.txt\r\n", "name.txt\r\n"},
        {Plain, "a\x1b]2;title\x1b\\b\x1bP+q544e\x1b\\c", "abc"},
        {Plain,
         "\x1b[21t\x1b[6n\x1b[c\x1b[?1049h\x1b[2J\x1b[1;31mred\x1b(0q\x1b"
         "7x",
         "redqx"},
        {Plain,
         "tab\there\bbell\x07 \x16\x01\x0f"
         "avatar\x7f\x9b"
         "6n",
         "tab\therebell avatar\x9b"
         "6n"},
        {Plain, "\x1b]unended\r\nstill a title\x1b[1mbold", "bold"},
        {Plain, "\x1b[12\r\n", "\r\n"},
        {Remote, "\x1b[1;31mred\x1b[0m\x1b[2J\x1b[10;5f\x1b[K\x1b[s\x1b[u",
         "\x1b[1;31mred\x1b[0m\x1b[2J\x1b[10;5f\x1b[K\x1b[s\x1b[u"},
        {Remote,
         "\x1b[21t\x1b[6n\x1b[?25l\x1b[>c\x1b[1 q\x1b]0;t\x07"
         "ok",
         "ok"},
        {Remote, "\x1b[" + std::string(40, '1') + "m.", "."},
    };
    for (const auto& [screen, fromServer, shown] : cases) {
        for (size_t cut = 0; cut <= fromServer.size(); ++cut) {
            // The filter remembers an unfinished sequence between calls, so each cut needs a new
            // one.
            ServerText text(screen);
            std::string passed = text.Pass(fromServer.substr(0, cut));
            passed += text.Pass(fromServer.substr(cut));
            EXPECT_EQ(passed, shown) << fromServer << " cut at " << cut;
        }
    }
    // Line also removes the line break; its second argument names the controls to keep.
    EXPECT_EQ(ServerText::Line("\x01VERSION\x01\r\n\x1b]0;x\x07", "\x01"), "\x01VERSION\x01");
}

} // namespace
