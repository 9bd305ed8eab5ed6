/*
 * Takes replies one at a time, checks the area against the caller's rights, cleans up header and
 * text, and posts them. Admits loads the area into Data, and the later steps all work on that, so
 * it has to run first. The message base stays open between replies to the same area. Losses
 * records faults, as opposed to refusals, for whoever decides about the archive.
 */
#include "bbs/offline/reply_store.h"

#include "bbs/messages/area_writer.h"
#include "bbs/messages/origin.h"
#include "bbs/messages/reading.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "msgbase/open_base.h"
#include "msgbase/own_lines.h"
#include "records/config/config.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

namespace {

// Readers and gateways believe these kludges rather than the header.
bool NamesSender(std::string_view line)
{
    return IsKludge(line) && (StartsWithNoCase(line.substr(1), "From:") || StartsWithNoCase(line.substr(1), "Sender:"));
}

void RemoveSenderLines(TextLines& text)
{
    // A mark further on in a line would begin a kludge wherever the line is broken in front of it.
    for (std::string& line : text) {
        // Only a mark in first place survives. This has to happen before the removal below: a line
        // that begins with two marks and "From:" becomes a plain sender kludge, and is then
        // caught.
        if (!line.empty())
            line.erase(std::remove(line.begin() + 1, line.end(), KludgeMark), line.end());
    }
    text.RemoveIf(NamesSender);
}

} // namespace

TReplyStore::TReplyStore(const BbsContext& context) : BbsContext(context), Data(Cfg.SystemDirectory()) {}

void TReplyStore::Store(std::string_view areaKey, OfflineReply reply)
{
    // A refusal leaves Losses alone, since trying the same archive again would not help.
    if (!Admits(areaKey)) {
        Log.Write("!Unknown Forum %s, Skipping", reply.Forum);
        return Skip(reply, "no such area is open to you");
    }
    if (reply.Text && OpenArea() && Add(reply.Header, std::move(*reply.Text)))
        return Confirm();
    Losses = true;
    // Moving the lines out leaves the optional engaged, so this still tells a missing text from
    // one that could not be posted.
    Skip(reply, reply.Text ? "the area could not take it" : "its text is missing or cut short");
}

bool TReplyStore::Admits(std::string_view areaKey)
{
    // The order matters: Read replaces Data, and the tests after it judge the area just loaded.
    return !areaKey.empty() && Data.Read(areaKey) && StoresMessages(Data.Storage) && Data.ReadAccess().Admits(User) &&
           HasWriteAccess(*this, Data);
}

bool TReplyStore::OpenArea()
{
    // After a failed opening Msg is null, so the next reply tries again even for the same area.
    if (!Msg || OpenKey != Data.Key) {
        Log.Write(":Message Area: %s - %s", Data.Key, Data.Display);
        Msg = OpenAreaBase(*this, Data);
        OpenKey = Data.Key;
    }
    return Msg != nullptr;
}

bool TReplyStore::Add(MessageHeader header, TextLines text)
{
    // A name that already counts as the caller's is kept as written; any other is replaced.
    if (!ReaderOf(User).IsSenderOf(header))
        header.From = User.Name.View();
    header.To = WithoutControls(header.To);
    header.Subject = WithoutControls(header.Subject);
    header.Arrived = MDATE::Current();
    // A packet without a usable date gives month 0 and day 0, for example. Arrived must be set by
    // now, as it fills the gap.
    if (!header.Written.IsOnCalendar())
        header.Written = header.Arrived;
    RemoveSenderLines(text);

    // The archive is about to be deleted once it is on disk.
    const std::optional<EchoMailArea> echo =
        Data.IsEchoMail() ? std::optional(EchoMailArea{Cfg.SystemDirectory(), Data.EchoTag.Str()}) : std::nullopt;
    // Kludges are added after the sender lines were removed, so that step never touches the
    // system's own lines.
    return PostMessage(*Msg, header, Data.EchoMailKludges ? AddKludges(text) : text, echo).has_value();
}

TextLines TReplyStore::AddKludges(const TextLines& text) const
{
    const std::string address = OwnAddressIn(Cfg, Data);
    return AsEchoMail(Cfg, text, {.IdAddress = address, .Origin = GetOrigin(Cfg, Data), .OriginAddress = address});
}

void TReplyStore::Confirm()
{
    const uint32_t number = Msg->Highest(), position = Msg->UidToMsgn(number);
    TAreaWriter(*this, Data, *Msg).StoreCounts();
    Log.Write(":Written message #%lu (%lu)", position, number);
    Embedded.Printf("\n" IN_YELLOW "<<< CONFIRMED: MESSAGE #%lu WRITTEN TO DISK >>>\n\x06\x07", position);
}

void TReplyStore::Skip(const OfflineReply& reply, std::string_view reason)
{
    Log.Write("!Reply for forum %s not stored: %s", reply.Forum, reason);
    Embedded.Printf("\n" IN_LIGHT_MAGENTA "Your reply \"%s\" was not stored: %s.\n\x06\x07", reply.Header.Subject,
                    reason);
}

void TReplyStore::ReportDamage(std::string_view fileName)
{
    // What could not be read may have been a reply, so the archive counts as worth keeping.
    Losses = true;
    Log.Write("!Damaged reply file %s", fileName);
    Embedded.Printf("\n" IN_LIGHT_MAGENTA "%s is damaged. Replies in it may be lost.\n" LINGER, fileName);
}
