/*
 * Changes the tags in the user's record that decide which areas go into offline packets, by typed
 * keys, by a list on the whole screen, or by a date for all tagged areas at once. The dialogues
 * that add an area look it up in the message area data and check the caller's read access before
 * its key reaches Toggle or SetTagged. All of them share User.MsgTag, which has one current entry
 * that reads and walks move, so an entry must be made current before its fields are used or
 * stored.
 */
#include "bbs/offline/area_tags.h"

#include "bbs/offline/offline.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"
#include "records/config/config.h"
#include "records/users/user_base.h"

namespace {

constexpr size_t MaxKeyLength = 15, MaxKeysLength = 31, MaxDateLength = 10;

constexpr char ConferenceHeader[] = "\n" IN_LIGHT_GREEN "Conference       Msgs   Description\n" //
    IN_WHITE RULE("\x0f") "  " RULE("\x05") "  " RULE("\x37") "\n";

void PrintConference(TEmbedded& terminal, const MESSAGE& area)
{
    terminal.Printf(IN_LIGHT_CYAN "%-15.15s  " IN_YELLOW "%5ld  %.55s\n", area.Key, area.ActiveMsgs, area.Display);
}

AreaTexts TaggingTexts(const TLanguage& language)
{
    const CodedText rule = " " RULE("\x0f") "  " RULE("\x05") "  " RULE("\x36") "\n";
    AreaTexts texts = MessageAreaTexts(language);
    texts.Titles = texts.Header = CodedText("\n" IN_WHITE " Area             Msgs   Description\n") + rule;
    // The blank before the key and the first one behind it keep the places of the two stars that
    // PrintLine and Tag write, so tagging an area shifts no column.
    texts.Line = IN_LIGHT_MAGENTA " %-15.15s  " IN_GREEN "%5ld  " IN_CYAN "%.54s\n";
    texts.Footer = rule + language.Text(TextId::FileAreaDescription1) + language.Text(TextId::FileAreaDescription2);
    texts.KeyColumn = 2;
    return texts;
}

bool IsTagged(TMsgTag& tags, std::string_view key)
{
    // The read comes first because it makes the entry current whose flag is then tested. A key
    // without an entry counts as untagged.
    return tags.Read(key) && tags.Tagged;
}

void SetTagged(TMsgTag& tags, std::string_view key, bool tagged)
{
    tags.ReadOrAdd(key);
    tags.Tagged = tagged;
    tags.Update();
}

// Returns whether the area is tagged now.
bool Toggle(TMsgTag& tags, std::string_view key)
{
    // IsTagged is evaluated before SetTagged starts, and SetTagged leaves the changed entry
    // current, so the flag returned below is the new one.
    SetTagged(tags, key, !IsTagged(tags, key));
    return tags.Tagged;
}

void EditTagged(TMsgTag& tags, const auto& edit)
{
    for (bool more = tags.First(); more; more = tags.Next()) {
        // The flag is tested before the edit, so an edit may clear it, as deleting all tags does.
        // Entries that are not tagged keep their fields.
        if (tags.Tagged) {
            edit(tags);
            tags.Update();
        }
    }
}

// Day, month and year, as in 31-12-97 or 31-12-1997.
std::optional<MDATE> ParseDay(std::string_view text)
{
    const auto isNumber = [](std::string_view field) { return !field.empty() && std::ranges::all_of(field, IsDigit); };
    const std::vector<std::string_view> fields = SplitFields(Trim(text), '-');
    // Two digits at most for day and month keep the values within 99, so the casts to eight bits
    // below lose nothing.
    if (fields.size() != 3 || !std::ranges::all_of(fields, isNumber) || fields[0].size() > 2 || fields[1].size() > 2)
        return std::nullopt;

    // Clipped before it is narrowed to 16 bits: 70000 becomes 65535 instead of wrapping round to
    // 4464, and the range check at the end then turns it down.
    const int64_t year = std::min<int64_t>(LeadingNumber(fields[2]), UINT16_MAX);
    const MDATE day{.Day = static_cast<uint8_t>(LeadingNumber(fields[0])),
                    .Month = static_cast<uint8_t>(LeadingNumber(fields[1])),
                    .Year = year < 100 ? FullYear(year, EarliestFidoYear) : static_cast<uint16_t>(year)};
    // Refuses days such as 31-2-1998, and days whose time does not fit in 32 unsigned bits.
    return day.IsOnCalendar() && day.ToTime() <= UINT32_MAX ? std::optional(day) : std::nullopt;
}

} // namespace

TMsgAreaSelect::TMsgAreaSelect(const BbsContext& context) :
    TAreaListing(context, TaggingTexts(context.Language), ReadableMessageAreas(context))
{
}

void TMsgAreaSelect::PrintLine(size_t index)
{
    const AreaItem& area = Items[index];
    // The tag is looked up at each printing, so a redrawn line shows the present state.
    if (!IsTagged(User.MsgTag, area.Key))
        return TAreaListing::PrintLine(index);
    Embedded.BufferedPrintf(IN_YELLOW "*" IN_LIGHT_MAGENTA "%-15.15s" IN_YELLOW "* " IN_GREEN "%5ld  " IN_CYAN
                                      "%.54s\n",
                            area.Key, area.Count, area.Display);
}

void TMsgAreaSelect::Tag()
{
    const std::string& key = Items[Current].Key;
    const std::string_view mark = Toggle(User.MsgTag, key) ? "*" : " ";
    // Rewrites just the start of the row under the cursor. A blank mark wipes out the stars of an
    // area that has been untagged.
    Embedded.PrintfAt(CursorRow(), 1, IN_YELLOW "%s" IN_BLACK_ON_GREY "%-15.15s" IN_YELLOW "%s", mark, key, mark);
}

void TOfflineTags::ManageTagged()
{
    Embedded.BufferedPrintf("\n" IN_WHITE "Please enter the area numbers to tag/untag.\n");
    for (;;) {
        Embedded.BufferedPrintf(IN_LIGHT_CYAN
                                "[Enter area(s) to tag, \"?\"=list areas, \"-\"=delete all, <enter>=Quit]\n" //
                                IN_WHITE "Tag area: ");
        const std::string answer = Embedded.Input(MaxKeysLength);
        if (answer.empty() || Embedded.AbortSession())
            return;

        // The first character alone decides, and whatever follows a dash or a question mark is
        // ignored.
        if (answer.front() == '-') {
            EditTagged(User.MsgTag, [](MSGTAG& tag) { tag.Tagged = false; });
            Embedded.BufferedPrintf(IN_WHITE "Done!\n");
        } else if (answer.front() == '?') {
            ListAreas();
        } else {
            for (const std::string_view key : SplitWords(answer))
                ToggleTyped(key);
        }
    }
}

void TOfflineTags::ListAreas()
{
    TMsgAreaSelect list(*this);
    if (Embedded.HasCursor()) {
        list.Run();
        return;
    }
    list.PrintAll();
    Embedded.BufferedPrintf("\n" IN_YELLOW "Areas marked with an \"*\" are currently tagged.\n");
}

void TOfflineTags::ToggleTyped(std::string_view key)
{
    TMsgData area(Cfg.SystemDirectory());
    if (!area.Read(key))
        return Embedded.BufferedPrintf(IN_LIGHT_RED "That area doesn't exist!.\n");
    if (area.ReadAccess().Admits(User)) {
        // The key comes from the area's record and not from the answer, so the tag gets the
        // spelling of the record.
        const std::string_view state = Toggle(User.MsgTag, area.Key) ? "tagged" : "untagged";
        Embedded.BufferedPrintf(IN_YELLOW "Area " IN_LIGHT_GREEN "%s " IN_YELLOW "%s.\n", area.Key, state);
    }
}

std::optional<std::string> TOfflineTags::AskConference()
{
    Embedded.BufferedPrintf("\n" IN_LIGHT_CYAN "Enter the name of the Conference, or ? for a list: " IN_YELLOW_ON_BLUE);
    const std::string answer = Embedded.Input(MaxKeyLength, InputField);
    return Embedded.AbortSession() ? std::nullopt : std::optional(answer);
}

void TOfflineTags::AddConference()
{
    if (Embedded.HasCursor())
        return ListAreas();

    TMsgData area(Cfg.SystemDirectory());
    // The end of the call and an empty answer both become an empty key here, which ends the loop.
    // After a list or a refusal the question is asked again.
    for (std::string key; !(key = AskConference().value_or("")).empty();) {
        if (key == "?")
            ListOfferedAreas();
        else if (area.Read(key) && area.ReadAccess().Admits(User))
            return SetTagged(User.MsgTag, area.Key, true);
        else
            Embedded.Printf("\n" IN_LIGHT_MAGENTA "Sorry, no such Conference is accessible to you.\n");
    }
}

void TOfflineTags::ListOfferedAreas()
{
    Embedded.BufferedPrintf(ConferenceHeader);
    TMsgData area(Cfg.SystemDirectory());
    for (bool more = area.First(); more; more = area.Next()) {
        if (area.OfflineReader && area.ReadAccess().Admits(User))
            PrintConference(Embedded, area);
    }
}

void TOfflineTags::RemoveArea()
{
    const auto key = AskConference();
    // SetTagged would add an entry for an unknown key, so the key must be found among the tags
    // first.
    if (key && User.MsgTag.Read(*key))
        SetTagged(User.MsgTag, *key, false);
    else if (key)
        Embedded.Printf("\n" IN_LIGHT_MAGENTA "There is no such Conference in your offline reader configuration.\n");
}

void TOfflineTags::Display()
{
    Embedded.BufferedPrintf("\n" IN_LIGHT_GREEN "You have selected the following Conference(s):\n" IN_YELLOW);
    if (!User.MsgTag.Entries().empty())
        Embedded.BufferedPrintf(ConferenceHeader);
    // Tags whose area is gone or closed to the caller do not show up here, since TaggedAreas drops
    // them.
    for (const PacketArea& area : TaggedAreas(*this))
        PrintConference(Embedded, area.Record);
    Embedded.Printf("\n");
}

void TOfflineTags::RestrictDate()
{
    const MDATE lastCall = MDATE::FromTime(User.LastCall);
    Embedded.BufferedPrintf("\n" IN_WHITE "Enter date of oldest message to pack, or press <enter> for %d-%02d-%d: ",
                            lastCall.Day, lastCall.Month, lastCall.Year % 100);
    const std::string answer = Embedded.Input(MaxDateLength);
    if (Embedded.AbortSession())
        return;

    const std::optional<MDATE> day = answer.empty() ? lastCall : ParseDay(answer);
    if (!day)
        return Embedded.Printf("\n" IN_LIGHT_MAGENTA "That is not a date. Nothing was changed.\n" LINGER);
    EditTagged(User.MsgTag, [&](MSGTAG& tag) {
        // With the pointer at 0 the next scan begins at the first message, and the day below does
        // the sorting out. Messages addressed to the caller pass whatever their date, as IsWanted
        // does not apply the day to them.
        tag.LastRead = 0;
        // A day before 1970 would give a negative time. It becomes 0, which TooOld takes as no
        // limit.
        tag.OlderMsg = std::max<time_t>(day->Midnight(), 0);
    });
}
