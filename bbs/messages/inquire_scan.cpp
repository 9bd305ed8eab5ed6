// The way of a search through areas and messages. It takes no lock, so it never keeps the tosser waiting.

#include "bbs/messages/inquire.h"

#include "bbs/terminal/codes.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/config/config.h"
#include "records/users/user_base.h"

namespace {

// Only messages that did not match are counted, so the keyboard is looked at after the 16th, the
// 32nd and so on.
constexpr unsigned MessagesPerKeyCheck = 16;

// Any other key that waits is dropped, and so is a sequence, which may hold any letter.
bool StopKeyPressed(TEmbedded& terminal)
{
    // KBHit goes first, so that GetByte is called only when a key waits. A failed read counts as
    // 0, which stops nothing.
    const char key = terminal.KBHit() ? ToUpper(static_cast<char>(terminal.GetByte().value_or(0))) : '\0';
    // Cursor right, for example, arrives as ESC [ C. Unless the rest is taken here, a later check
    // would find the C and stop the search.
    if (key == Code::Escape)
        terminal.GetEscapedKey();
    return key == 'S' || key == 'C' || key == Ctrl('C');
}

// Needs the text loaded, not just the header. The three header fields go first, so a hit there
// spares the walk through the lines.
bool Mentions(const TMsgBase& message, std::string_view text)
{
    const auto hasText = [&](std::string_view field) { return ContainsNoCase(field, text); };
    return hasText(message.From) || hasText(message.To) || hasText(message.Subject) ||
           std::ranges::any_of(message.Text, hasText);
}

} // namespace

// The one record `area` is filled again and again, and a copy goes into Areas when its read access
// admits the caller. Nothing is cleared first, so Areas is expected to be empty.
void TInquire::GatherAreas()
{
    TMsgData area(Cfg.SystemDirectory());
    const auto keepIfReadable = [&] {
        if (area.ReadAccess().Admits(User))
            Areas.push_back(area);
    };

    switch (Where) {
    case Range::All:
        for (bool more = area.First(); more; more = area.Next())
            keepIfReadable();
        break;
    case Range::Tagged:
        // Here the order is that of the caller's tags. A tag whose area can't be read is passed
        // over.
        for (const MSGTAG& tag : User.MsgTag.Entries()) {
            if (tag.Tagged == 1 && area.Read(tag.Area))
                keepIfReadable();
        }
        break;
    case Range::Current:
        if (area.Read(CurrentArea.Key))
            keepIfReadable();
        break;
    }
}

bool TInquire::First()
{
    GatherAreas();
    if (Where != Range::Current && !Areas.empty())
        Embedded.BufferedPrintf("\n");
    return SearchAreas(0, Direction::Forward);
}

bool TInquire::Next()
{
    ShowProgress(Data(), CodedText(Doing == Action::List ? "\r" : "\n"));
    return Move(Direction::Forward);
}

bool TInquire::Previous()
{
    ShowProgress(Data(), "\r", "\r");
    return Move(Direction::Backward);
}

bool TInquire::Move(Direction direction)
{
    Examined = 0;
    // Goes on from the last match in the base that is still open, and turns to the next or
    // previous area only when that base has no more. It needs a match to start from, as Msg is
    // used without a test.
    return Scan(*Msg, Number, direction) ||
           SearchAreas(direction == Direction::Forward ? AreaIndex + 1 : AreaIndex - 1, direction);
}

// Going back from the first area wraps the index round, which ends the search as well.
bool TInquire::SearchAreas(size_t index, Direction direction)
{
    const bool forward = direction == Direction::Forward;
    for (; index < Areas.size() && !Stop && !Embedded.AbortSession(); index = forward ? index + 1 : index - 1) {
        if (Where != Range::Current)
            ShowProgress(Areas[index], "\r");
        auto base = OpenAreaBase(*this, Areas[index]);
        if (!base)
            continue;
        // The start lies just outside the base, as Step moves before it looks. Going back with a
        // highest number of 41, it is 42, and 41 is the first one tried.
        if (uint32_t number = forward ? 0 : base->Highest() + 1; Scan(*base, number, direction)) {
            // The position is taken over only with a match, so a search that finds nothing leaves
            // area, base and number at the last one.
            AreaIndex = index;
            MatchArea.Struct2Class(Areas[index]);
            Msg = std::move(base);
            Number = number;
            return true;
        }
    }
    return false;
}

bool TInquire::Scan(TMsgBase& base, uint32_t& number, Direction direction)
{
    for (uint32_t candidate = number; !Stop && Step(base, candidate, direction);) {
        if (Matches(base, candidate)) {
            number = candidate;
            return true;
        }
        if (++Examined % MessagesPerKeyCheck == 0)
            Stop = StopKeyPressed(Embedded) || Embedded.AbortSession();
    }
    return false;
}

// A search for text has to load the whole message, while the other kinds are decided by the header
// alone.
bool TInquire::Matches(TMsgBase& base, uint32_t number) const
{
    if (Sought == Kind::Text)
        return LoadReadable(base, number, User) && Mentions(base, Text);

    const MessageReader caller = ReaderOf(User);
    if (!base.ReadHeader(number) || !caller.MayRead(base))
        return false;
    // Everything takes what the caller may read, ToCaller what is addressed to the caller, and any
    // other kind only what is also not yet received.
    return Sought == Kind::Everything || (caller.IsReceiverOf(base) && (Sought == Kind::ToCaller || !base.Received));
}

// The blanks wipe out what is left of a longer key.
void TInquire::ShowProgress(const MESSAGE& area, const CodedText& before, const CodedText& after)
{
    Embedded.Printf(before + IN_LIGHT_GREEN "Searching area %s ...                " + after, area.Key);
}
