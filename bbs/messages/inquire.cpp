// The dialogue of a search: its questions, and what becomes of the matches.

#include "bbs/messages/inquire.h"

#include "bbs/messages/area_writer.h"
#include "bbs/messages/message_view.h"
#include "bbs/messages/notices.h"
#include "bbs/terminal/paged_list.h"
#include "records/caller/language.h"
#include "records/config/config.h"
#include "records/users/user_base.h"

#include <utility>

namespace {

// No option may use this key, because it is tested before the options are.
constexpr char ExitKey = 'X';

struct Option {
    char Key;
    std::string Text;
};

// The key of the option that the caller chose, which for Enter is the first. ExitKey for none.
char AskOption(TEmbedded& terminal, std::string_view question, const std::vector<Option>& options,
               std::string_view nameOfFirst)
{
    // Repeats the whole menu until a listed key, Enter or X is given. The options must not be
    // empty, as Enter takes the first of them.
    for (;;) {
        terminal.BufferedPrintf("\n" IN_LIGHT_GREEN "%s\n\n", question);
        for (const Option& option : options)
            terminal.BufferedPrintf("  " IN_LIGHT_CYAN "%c " IN_YELLOW "... %s\n", option.Key, option.Text);
        terminal.BufferedPrintf("\n" IN_LIGHT_CYAN "Select an option, X to exit, or RETURN for %s: ", nameOfFirst);

        const char key = terminal.InputKey(InputHotKey);
        // Tested before Enter, so that the end of the call is not taken as choosing the first
        // option.
        if (key == ExitKey || terminal.AbortSession())
            return ExitKey;
        if (key == 0)
            return options.front().Key;
        if (std::ranges::count(options, key, &Option::Key) != 0)
            return key;
    }
}

} // namespace

// The current area is held by reference and must outlive the search. MatchArea serves the two
// wider ranges, and Data() picks between them.
TInquire::TInquire(const BbsContext& context, TMsgData& currentArea, Kind kind) :
    TReadingLoop(context), Sought(kind), CurrentArea(currentArea), MatchArea(Cfg.SystemDirectory())
{
}

void TInquire::Query()
{
    // Each question is asked only if the one before was not broken off, and the text only for a
    // text search.
    if (!SearchRange() || !SearchAction() || (Sought == Kind::Text && !SearchText()))
        return;
    // The first match is found before either way of showing, so both Run and ListMatches start
    // with a current match.
    if (!First())
        Embedded.Printf(Language.Text(TextId::EndOfMessages));
    else if (Doing == Action::Read)
        Run();
    else
        ListMatches();
}

bool TInquire::SearchRange()
{
    const char key = AskOption(Embedded, "Which Conferences would you like included in the list of search?",
                               {{'C', Format("Current Conference (%s)", CurrentArea.Key)},
                                {'T', "Tagged Conferences"},
                                {'A', "All Conferences"}},
                               "the current Conference");
    // X also ends up as Current here, but the false result then stops Query before the range is
    // used.
    Where = key == 'A' ? Range::All : key == 'T' ? Range::Tagged : Range::Current;
    return key != ExitKey;
}

bool TInquire::SearchAction()
{
    const char key = AskOption(Embedded, "How do you like to display the messages?",
                               {{'R', "Read (show entire message)"}, {'L', "List (one per line)"}}, "read");
    Doing = key == 'L' ? Action::List : Action::Read;
    return key != ExitKey;
}

bool TInquire::SearchText()
{
    constexpr size_t MaxTextLength = 63;
    Embedded.BufferedPrintf("\n" IN_LIGHT_CYAN "Enter the text to search, ? for help, or RETURN to exit.\n: ");
    Text = Embedded.Input(MaxTextLength);
    return !Text.empty() && !Embedded.AbortSession();
}

void TInquire::DisplayCurrent()
{
    // Loaded again by number, as the message may have been erased or replaced since the search
    // found it.
    if (!LoadReadable(*Msg, Number, User))
        return Embedded.Printf(NotAvailableText);
    Data().LastReadPosition = Msg->UidToMsgn(Number);

    TMessageView view(*this, *Msg, Data().Display);
    view.LineHeader = {.From = Language.Text(TextId::ReaderFrom),
                       .To = Language.Text(TextId::ReaderTo),
                       .Subject = Language.Text(TextId::ReaderSubject),
                       .File = Language.Text(TextId::ReaderFile)};
    view.DisplayCurrent();
}

void TInquire::Reply()
{
    // Number, the area data and the base all describe the current match, so they must be passed on
    // together.
    TAreaWriter(*this, Data(), *Msg).Reply(Number);
}

void TInquire::ReplyPrivately()
{
    TAreaWriter(*this, Data(), *Msg).ReplyPrivately(Number);
}

void TInquire::DeleteCurrent()
{
    // There is no base before the first match, and then nothing happens. AnyToCaller lets public
    // messages to the caller be erased as well as private ones.
    if (Msg)
        TAreaWriter(*this, Data(), *Msg).Erase(Number, TAreaWriter::Erasable::AnyToCaller);
}

void TInquire::ListMatches()
{
    constexpr int HeaderLines = 2;
    const CodedText columns = "    #  From                    To                     Subject\n"
                              "-----  ----------------------  ---------------------  -----------------------\n";

    Embedded.BufferedPrintf(CodedText("\f" IN_LIGHT_GREEN) + columns);
    TPagedList list(Embedded, HeaderLines);
    list.RepeatHeader(CodedText("\f") + columns, HeaderLines);

    // Empty at first, so it differs from every index and the first match gets its area heading.
    std::optional<size_t> areaShown;
    // The body runs before Next because Query has already found the first match.
    do {
        // Each line takes the place of a progress line.
        Embedded.BufferedPrintf("\r");
        // Comes before the heading, so that a heading is not printed once the caller has stopped
        // the list.
        if (!list.CountLine())
            break;
        // Stores the new index and compares the old one in a single step. Matches in areas 0, 0
        // and 3 give a heading before the first and the third. The heading takes up a row of its
        // own, so it is counted as well.
        if (std::exchange(areaShown, AreaIndex) != AreaIndex) {
            Embedded.BufferedPrintf("Area %s - %s" CLEAR_TO_END "\n", Data().Key, Data().Display);
            list.CountHeading();
        }
        Embedded.BufferedPrintf(IN_YELLOW "%5ld  " IN_LIGHT_GREEN "%-22.22s  %-21.21s  %-.23s\n",
                                Msg->UidToMsgn(Number), Msg->From, Msg->To, Msg->Subject);
    } while (Next());

    // If nothing but the header rows has been counted on this page, there is no match left to look
    // at and no need to wait for Enter.
    if (list.Count() != HeaderLines) {
        Embedded.BufferedPrintf("\r");
        Embedded.PressEnter();
    }
}
