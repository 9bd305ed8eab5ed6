#include "utils/message_maintenance.h"

#include "msgbase/marked_message.h"
#include "records/areas/echo_links.h"
#include "records/config/config.h"
#include "records/support/text.h"
#include "utils/reply_threads.h"

#include <cerrno>
#include <set>

namespace {

// Its boards share one set of files, so a Hudson base is only ever packed, and as a whole.
bool IsHudson(const MsgBaseLocation& location)
{
    return location.Storage == StorageType::Hudson;
}

std::string BaseNameOf(const MsgBaseLocation& location)
{
    const bool isDirectory = location.Storage == StorageType::Msg || IsHudson(location);
    const std::string path = isDirectory ? JoinPath(location.Path, "") : location.Path;
    return Format("%u %s/%s", location.Storage, FollowLinks(DirectoryOf(path)), FileNameOf(path));
}

// Lowest first.
std::vector<uint32_t> MessagesOf(TMsgBase& base)
{
    std::vector<uint32_t> numbers;
    for (uint32_t number = 0; base.Next(number);) {
        if (!base.IsMarkMessage(number))
            numbers.push_back(number);
    }
    return numbers;
}

// A base gives the numbers above its highest out again, and new mail must not fall below the mark.
bool LowerOwnMark(TMsgBase& base)
{
    uint32_t mark = 0;
    return !base.GetHWM(mark) || mark <= base.Highest() || base.SetHWM(base.Highest());
}

} // namespace

MessageMaintenance::MessageMaintenance(const TConfig& config, std::optional<std::string_view> onlyArea,
                                       Report& report) :
    Config(config),
    OnlyArea(onlyArea), Out(report), Table(config.SystemDirectory())
{
}

void MessageMaintenance::Reindex()
{
    BeginStep(" * Indexing Messages\n");
    for (const Area& area : Areas) {
        if (IsHudson(area.Location))
            continue;
        WorkOn(area, "count", [&](const Area&, TMsgBase& base) {
            Out.AreaLine(area.Record.Key, area.Record.Display, 29);
            Out.Print("Total: %5lu, First: %5u\n", base.Number(), base.Lowest());
            return StoreCounters(area, base);
        });
    }
}

void MessageMaintenance::Purge(MDATE MessageHeader::*date)
{
    BeginStep(" * Purging Messages\r\n");
    WorkOnChosen("purge", [&](const Area& area, TMsgBase& base) { return PurgeArea(area, base, date); });
}

void MessageMaintenance::Pack()
{
    BeginStep(" * Pack (Compressing) Messages\n");
    std::set<std::string> packed;
    for (const Area& area : Areas) {
        if (IsChosen(area) && (packed.insert(area.BaseName).second || !IsHudson(area.Location)))
            WorkOn(area, "pack", std::bind_front(&MessageMaintenance::PackBase, this));
    }
}

void MessageMaintenance::Link()
{
    BeginStep(" * Reply-linking Messages\n");
    WorkOnChosen("link", std::bind_front(&MessageMaintenance::LinkArea, this));
}

void MessageMaintenance::BeginStep(std::string_view title)
{
    Out.Step(title);
    Areas.clear();
    if (!Table.Open())
        Out.Fail("Cannot open the message areas in %s", Config.SystemDirectory());
    for (bool more = Table.First(); more; more = Table.Next()) {
        const MsgBaseLocation location = LocationOf(Config, Table);
        if (StoresMessages(location.Storage))
            Areas.push_back({Table, location, BaseNameOf(location)});
    }
}

bool MessageMaintenance::IsChosen(const Area& area) const
{
    return !OnlyArea || EqualsNoCase(area.Record.Key, *OnlyArea);
}

void MessageMaintenance::WorkOn(const Area& area, std::string_view verb, const Work& work)
{
    const std::string& path = area.Location.Path;
    if (!StatusOf(DirectoryOf(path)) && errno == ENOENT)
        return; // no message has ever been stored there
    bool heldElsewhere = false;
    const auto base = OpenMsgBase(area.Location, &heldElsewhere);
    const bool done = base && work(area, *base) && base->Sync();
    if (heldElsewhere || (!done && base && base->HeldElsewhere()))
        Out.Fail("Cannot %s the area %s (%s): another program keeps it locked", verb, area.Record.Key, path);
    else if (!base)
        Out.Fail("Cannot open the area %s (%s)", area.Record.Key, path);
    else if (!done)
        Out.Fail("Cannot %s the area %s (%s)", verb, area.Record.Key, path);
}

void MessageMaintenance::WorkOnChosen(std::string_view verb, const Work& work)
{
    for (const Area& area : Areas) {
        if (IsChosen(area) && !IsHudson(area.Location))
            WorkOn(area, verb, work);
    }
}

bool MessageMaintenance::PurgeArea(const Area& area, TMsgBase& base, MDATE MessageHeader::*date)
{
    if (!base.Lock())
        return false;
    Out.AreaLine(area.Record.Key, area.Record.Display, 29);
    const uint32_t total = base.Number();
    const size_t maxDays = area.Record.MaxDays, maxMessages = area.Record.MaxMessages;
    const auto isTooOld = [&](uint32_t number) {
        return base.ReadHeader(number) && (base.*date).IsValid() && IsOlderThan(maxDays, (base.*date).ToTime());
    };

    const std::vector<uint32_t> numbers = MessagesOf(base);
    const std::optional<uint32_t> mark = ExportMark(area, base);
    std::vector<uint32_t> kept;
    size_t deleted = 0, unsent = 0;
    bool stored = true;
    for (const uint32_t number : numbers) {
        Out.Progress(kept.size() + deleted + 1, numbers.size());
        const bool surplus = maxMessages != 0 && numbers.size() - deleted > maxMessages;
        const bool expired = surplus || (maxDays != 0 && isTooOld(number));
        // What the scan has not sent yet goes to the links first, however long it waited.
        const bool waits = expired && mark && number > *mark;
        unsent += waits;
        // After a failure, newer messages must not go in place of the one that stayed.
        if (stored && expired && !waits && (stored = base.Delete(number)))
            ++deleted;
        else
            kept.push_back(number);
    }
    Out.Print("Total: %5lu, Deleted: %5u\r\n", total, deleted);
    if (unsent != 0)
        Out.Print("     Kept: %5u, which the scan has yet to send to the links\r\n", unsent);

    if (deleted != 0) {
        const auto notAboveHighest = [highest = base.Highest()](uint32_t mark) { return std::min(mark, highest); };
        const auto nearestKept = [&](uint32_t pointer) {
            const auto above = std::ranges::upper_bound(kept, pointer);
            return above == kept.begin() ? 0 : *std::prev(above);
        };
        stored &= LowerOwnMark(base);
        const std::optional<NumberMoves> moves = NumbersMovedBy(area, notAboveHighest, nearestKept);
        stored &= moves && moves->Store();
        stored &= StoreCounters(area, base);
    }
    return base.UnLock() && stored;
}

std::optional<uint32_t> MessageMaintenance::ExportMark(const Area& area, TMsgBase& base)
{
    if (!area.Record.IsEchoMail())
        return std::nullopt;
    // Links that cannot be read may be there.
    TEchoLink links(Config.SystemDirectory());
    if (!links.Load(area.Record.EchoTag) && links.IsComplete())
        return std::nullopt;
    // As the scan finds it, which stores it in the record before the base, both under the base's lock.
    uint32_t mark = 0;
    const bool ownMark = base.GetHWM(mark);
    if (!Table.Read(area.Record.Key))
        return mark;
    if (!ownMark)
        mark = Table.HighWaterMark;
    // Another program may have numbered the base anew since. The mark goes where the scan would find it, before the
    // message that tells where that is may be purged; should it not, that message and all others stay.
    const uint32_t id = Table.HighWaterMark == mark ? Table.MarkedMessage.Value() : 0;
    const std::optional<uint32_t> moved = MovedMark(base, mark, id);
    if (moved && !StoreMark(Table, base, *moved))
        return 0;
    return moved.value_or(mark);
}

bool MessageMaintenance::PackBase(const Area& area, TMsgBase& base)
{
    Out.AreaLine(area.Record.Key, area.Record.Display, 49);
    const bool packed = base.Pack([&](const NumberMap& map) { return NumbersMovedBy(area, map, map); });
    Out.Print("\n");
    return packed && (IsHudson(area.Location) || (LowerOwnMark(base) && StoreCounters(area, base)));
}

bool MessageMaintenance::LinkArea(const Area& area, TMsgBase& base)
{
    if (base.Number() == 0)
        return true;
    if (!base.Lock())
        return false;
    Out.AreaLine(area.Record.Key, area.Record.Display, 40);

    const std::vector<uint32_t> numbers = MessagesOf(base);
    std::vector<ThreadedMessage> messages;
    for (const uint32_t number : numbers) {
        if (!base.Read(number, WholeLines))
            continue;
        messages.push_back({number, base.Subject.Str(), std::string(KludgeValue(base.Text, "MSGID: ")),
                            std::string(KludgeValue(base.Text, "REPLY: "))});
        Out.Progress(messages.size(), numbers.size());
    }

    const std::vector<ThreadLinks> links = ThreadsOf(messages);
    bool stored = true;
    for (size_t message = 0; message < messages.size() && stored; ++message)
        stored = base.WriteLinks(messages[message].Number, links[message]);
    Out.Print("\n");
    return base.UnLock() && stored;
}

bool MessageMaintenance::StoreCounters(const Area& area, TMsgBase& base)
{
    return Table.Read(area.Record.Key) && Table.StoreCounters(base.Number(), base.Lowest(), base.Highest());
}

// Covers everything that keeps numbers of the area's base: other areas in the same files, such as the boards of a
// Hudson base, and the bases that the configuration names.
std::optional<NumberMoves> MessageMaintenance::NumbersMovedBy(const Area& area, const NumberMap& marks,
                                                              const NumberMap& pointers) const
{
    NumberMoves moves(Config.SystemDirectory(), Config.InSystemDirectory(Config.UsersFile));
    // A key is moved once, also where an area has the key of a configured base.
    std::set<std::string> keys;
    for (const auto& [special, key] : SpecialAreaKeys) {
        if (BaseNameOf(LocationOf(Config, special)) == area.BaseName)
            keys.insert(strupr(key));
    }
    for (const Area& other : Areas) {
        if (other.BaseName != area.BaseName)
            continue;
        keys.insert(strupr(other.Record.Key));
        if (!moves.MoveMarks(other.Record.Key, marks))
            return std::nullopt;
    }
    for (const std::string& key : keys) {
        if (!moves.MovePointers(key, pointers))
            return std::nullopt;
    }
    return moves;
}
