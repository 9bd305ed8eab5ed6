/*
 * Holds the steps that the message commands share: opening an area's base, walking through it,
 * loading a message with a check of the caller's rights, and asking for a number. The searches
 * take a number by reference, start beside it and change it only when they find something. They
 * leave a header loaded in the base, whereas LoadReadable brings the text as well and blanks the
 * base when it refuses.
 */
#include "bbs/messages/reading.h"

#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "msgbase/open_base.h"
#include "records/areas/message_areas.h"
#include "records/caller/language.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

namespace {

constexpr size_t MaxAnswerLength = 19;

} // namespace

MessageReader ReaderOf(const USER& user)
{
    return {user.Name, user.RealName};
}

// No value means that the caller has no entry for the area, which differs from an entry that
// stands at 0.
std::optional<uint32_t> LastRead(const TUser& user, std::string_view areaKey)
{
    const auto& tags = user.MsgTag.Entries();
    const auto tag = std::ranges::find_if(tags, [&](const MSGTAG& entry) { return EqualsNoCase(entry.Area, areaKey); });
    return tag == tags.end() ? std::nullopt : std::optional<uint32_t>(tag->LastRead);
}

void StoreLastRead(TUser& user, std::string_view areaKey, uint32_t number)
{
    user.MsgTag.SetLastRead(areaKey, number);
}

// Null for a pass-through area as well as for a base that fails to open, but only the failure is
// logged. Callers have to test the result.
std::unique_ptr<TMsgBase> OpenAreaBase(const BbsContext& context, const MESSAGE& area)
{
    if (area.Storage == StorageType::PassThrough)
        return nullptr;
    auto base = OpenMsgBase(context.Cfg, area);
    if (!base)
        context.Log.Write("!Can't open the message base of area %s", area.Key);
    return base;
}

bool Step(TMsgBase& base, uint32_t& number, Direction direction)
{
    return direction == Direction::Forward ? base.Next(number) : base.Previous(number);
}

bool FindMessage(TMsgBase& base, uint32_t& number, Direction direction, const MessageTest& test)
{
    // A copy does the walking, so `number` still holds the start when nothing is found. Headers
    // that can't be read are passed over.
    for (uint32_t candidate = number; Step(base, candidate, direction);) {
        if (base.ReadHeader(candidate) && test(base)) {
            number = candidate;
            return true;
        }
    }
    return false;
}

bool FindReadable(TMsgBase& base, uint32_t& number, Direction direction, const USER& user)
{
    const MessageReader reader = ReaderOf(user);
    return FindMessage(base, number, direction, [&](const MessageHeader& header) { return reader.MayRead(header); });
}

bool LoadReadable(TMsgBase& base, uint32_t number, const USER& user)
{
    // 0 stands for no message. The rights can be checked only once the message is loaded, so a
    // refused one is in the base by then.
    if (number != 0 && base.Read(number, ScreenTextWidth) && ReaderOf(user).MayRead(base))
        return true;
    // Wipes what was loaded, so that a caller who ignores the result doesn't show or answer a
    // refused message.
    base.New();
    base.Id = 0;
    return false;
}

bool MarkReceived(const BbsContext& context, TMsgBase& base, uint32_t number, bool received)
{
    // The lock is taken before the message is read, so that no other writer changes the header
    // between the reading and the writing. Without it the change is still tried.
    const bool locked = base.Lock();
    const bool isOwn = LoadReadable(base, number, context.User) && ReaderOf(context.User).IsReceiverOf(base);
    // A flag that already stands as wanted is not written again, and that counts as success.
    const bool changes = isOwn && base.Received != received;
    if (changes)
        base.Received = received;
    const bool stored = !changes || base.WriteHeader(number);
    // UnLock stands first because && stops at the first false: behind isOwn or stored, a failure
    // there would leave the base locked.
    return (!locked || base.UnLock()) && isOwn && stored;
}

uint32_t NumberIn(std::string_view answer)
{
    // The limits are applied in 64 bits, before the value is narrowed: 5000000000 becomes
    // 4294967295 instead of wrapping round to a smaller number, and a negative value becomes 0.
    return std::clamp<int64_t>(LeadingNumber(answer), 0, UINT32_MAX);
}

StartPoint StartMessageQuestion(const BbsContext& context, TMsgBase& base, uint32_t lastRead, bool showNewHint)
{
    TEmbedded& terminal = context.Embedded;
    // Help and any key without a meaning here lead back to the question.
    for (;;) {
        terminal.BufferedPrintf(context.Language.Text(TextId::StartWithMessage));
        if (showNewHint)
            terminal.BufferedPrintf(context.Language.Text(TextId::NewMessages));
        terminal.BufferedPrintf(": ");

        const std::string answer = terminal.Input(MaxAnswerLength, InputHotKey | InputOrNumber);
        if (answer.empty() || terminal.AbortSession())
            return {.Beside = lastRead, .ByDefault = true};

        const char key = ToUpper(answer.front());
        if (key == ToUpper(context.Language.HelpKey))
            terminal.DisplayFile("MAILSTRT");
        // With a lowest number of 100 the start is 99, so the first step forward lands on 100. The
        // maximum keeps a lowest number of 0 from wrapping round.
        if (key == 'F')
            return {.Beside = std::max(base.Lowest(), 1u) - 1};
        // The mirror image: the start lies one above the highest number, and the walk goes down.
        if (key == 'L')
            return {.Beside = base.Highest() + 1, .Way = Direction::Backward};
        if (IsDigit(key))
            return {.Beside = std::max(NumberIn(answer), 1u) - 1};
    }
}

uint32_t AskNumberToErase(const BbsContext& context, TMsgBase& base, const CodedText& outOfRange)
{
    TEmbedded& terminal = context.Embedded;
    const uint32_t lowest = base.Lowest(), highest = base.Highest();
    for (;;) {
        terminal.BufferedPrintf("\n" IN_LIGHT_CYAN "Enter the message number to be erased (%lu-%lu): ", lowest,
                                highest);
        const uint32_t number = NumberIn(terminal.Input(MaxAnswerLength));
        // Half a number, typed as the line dropped, names another message.
        if (terminal.AbortSession())
            return 0;
        // The result is a number within the limits, or 0 for none. Another number outside them
        // brings the notice and the question again, while 0 brings the notice and ends it.
        if (number >= lowest && number <= highest)
            return number;
        terminal.Printf(outOfRange, number);
        if (number == 0)
            return 0;
    }
}
