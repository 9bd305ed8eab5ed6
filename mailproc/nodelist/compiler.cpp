/*
 * Builds one index over all nodelists: for each list a header with its name and entry count, then
 * a record for each line that begins a part of it, with the line's byte offset. CompileNodelist
 * takes the lock of the mail pass, and asks IsOutdated unless a rebuild is forced. Rebuild has
 * each list brought up to date and scanned in turn, and gathers the sections in Index, which is
 * written in one go at the end.
 */
#include "mailproc/nodelist/compiler.h"

#include "mailproc/nodelist/nodediff.h"
#include "mailproc/pass_lock.h"
#include "records/config/config.h"
#include "records/nodes/nodes.h"
#include "records/support/text.h"

namespace {

constexpr uint16_t DefaultZone = 2;
constexpr uint32_t ProgressStep = 16;
constexpr std::string_view BlanksAndEndMark = " \t\r\x1a";

// The index entry of a line that begins a part of the list, in which `zone` was current so far.
std::optional<NODESIDXREC> EntryOf(std::string_view line, uint16_t zone, uint32_t offset)
{
    // "Zone,2" gives 2:2/0, and a "Host,280" after it 2:280/0. A Boss line brings its own address.
    // Other keywords begin no part.
    const std::string_view keyword = line.substr(0, line.find(','));
    std::string_view rest = line.substr(keyword.size());
    const std::string_view value = NextWord(rest, ",");
    const auto number = static_cast<uint16_t>(LeadingNumber(value));
    if (EqualsNoCase(keyword, "Zone"))
        return NODESIDXREC{number, number, 0, offset};
    if (EqualsNoCase(keyword, "Region") || EqualsNoCase(keyword, "Host"))
        return NODESIDXREC{zone, number, 0, offset};
    if (!EqualsNoCase(keyword, "Boss"))
        return std::nullopt;
    const NetAddress boss = ParseAddress(value);
    return NODESIDXREC{boss.Zone, boss.Net, boss.Node, offset};
}

// Good for a single Rebuild: Index and NodeCount add up over the lists and are not emptied.
class NodelistCompiler {
public:
    NodelistCompiler(const TConfig& config, TLog& log, TStatus& status) :
        Cfg(config), Log(log), Status(status), Nodes(config.NodelistPath),
        IndexPath(JoinPath(config.NodelistPath, NodelistIndexName))
    {
        Nodes.LoadNodelist();
    }

    bool IsOutdated() const
    {
        const auto index = StatusOf(IndexPath);
        if (!index)
            return true;
        // `ifMissing` is the answer for a file that is not there. nodelist.dat may name a weekly
        // list without its day number, so a missing file proves nothing; a list that the index
        // names was there when it was compiled, so its absence makes the index stale. Equal times
        // count as up to date.
        const auto isNewer = [&](std::string_view name, bool ifMissing) {
            const auto list = StatusOf(PathOf(name));
            return list ? list->Modified > index->Modified : ifMissing;
        };
        if (std::ranges::any_of(Nodes.Nodelists, [&](const NODELIST& list) { return isNewer(list.Nodelist, false); }))
            return true;

        const File file(IndexPath, OpenMode::Read);
        // Sections differ in length: with a Count of 3, the next header lies one NODESIDX and
        // three NODESIDXREC further on.
        for (uint64_t offset = 0; const auto section = file.ReadRecordAt<NODESIDX>(offset);) {
            if (isNewer(section->Name, true))
                return true;
            offset += sizeof(NODESIDX) + section->Count * sizeof(NODESIDXREC);
        }
        return false;
    }

    void Rebuild()
    {
        Log.Write(":Rebuild nodelist index");
        // The work file comes first: a diff deletes the list that the old index points into.
        WorkFile file(IndexPath);
        // Without a work file no list is touched, so no diff is used up for an index that cannot
        // be written.
        if (file) {
            for (const NODELIST& list : Nodes.Nodelists)
                AddList(list);
        }
        if (!file.Write(Index) || !file.Commit()) {
            Log.Write("!Unable to write %s", IndexPath);
            // Makes the summary below report that no records were written.
            EntryCount = 0;
        }
        Log.Write("+%lu total nodes, %lu record(s) written", NodeCount, EntryCount);
    }

private:
    std::string PathOf(std::string_view name) const
    {
        // A leading backslash, or a colon after a drive letter, marks a full path. Any other name
        // is looked up in the nodelist directory, and gives an empty path when it is not found.
        const bool complete = name.starts_with('\\') || name.find(':') == 1;
        return complete ? std::string(name) : FindListFile(Cfg.NodelistPath, name);
    }

    // The file that stands for an entry of nodelist.dat, brought up to date if it is a weekly one.
    std::string CurrentName(const NODELIST& list)
    {
        const std::string name = list.Nodelist.Str();
        if (name.find('.') == std::string::npos) {
            if (std::string newest = UpdateNodelist(Cfg.NodelistPath, name, list.Nodediff, Log, Status);
                !newest.empty())
                return newest;
        }
        const std::string path = PathOf(name);
        // The lookup ignores case but not length, so the tail of the path is the name as the disk
        // spells it.
        return path.empty() ? name : path.substr(path.size() - name.size());
    }

    void AddList(const NODELIST& list)
    {
        const std::string name = CurrentName(list);
        Log.Write("+Compiling %s", name);
        Status.SetLine(0, "Compiling %s", name);
        const auto text = ReadFile(PathOf(name));
        if (!text)
            return Log.Write("!Unable to open %s", name);
        // Damaged or not, it is the best list there is.
        if (const auto crc = CheckListCrc(*text); crc && !crc->Holds())
            Log.Write("!%s has the CRC %05u, not %05u", name, crc->Computed, crc->Stated);

        NODESIDX section;
        section.Name = name;
        // A name that comes back changed was cut to fit the field, and the list could not be found
        // by it.
        if (section.Name.View() != name)
            return Log.Write("!The name %s is too long for the nodelist index", name);
        const std::string entries = EntriesOf(*text, StartingZone(list));
        section.Count = static_cast<uint32_t>(entries.size() / sizeof(NODESIDXREC));
        EntryCount += section.Count;
        Index.append(AsBytes(section)).append(entries);
    }

    // Serves the lines before a list's first Zone line: the list's own setting goes first, then
    // the zone of the main address, and 2 only when no address is configured.
    uint16_t StartingZone(const NODELIST& list) const
    {
        if (list.Zone != 0)
            return list.Zone;
        return Cfg.Addresses.Entries().empty() ? DefaultZone : Cfg.Addresses.Main().Zone;
    }

    std::string EntriesOf(std::string_view text, uint16_t zone)
    {
        std::string entries;
        for (const std::string_view line : SplitLines(text)) {
            if (line.starts_with(';') || Trim(line, BlanksAndEndMark).empty())
                continue;
            // Zone, Region and Host lines count as nodes too; only those that begin with "Down,"
            // do not.
            if (!StartsWithNoCase(line, "Down,"))
                ++NodeCount;
            // The subtraction needs `line` to be a view into `text`, not a copy.
            const auto entry = EntryOf(line, zone, static_cast<uint32_t>(line.data() - text.data()));
            if (!entry)
                continue;
            // A Boss line sets the zone as well, for the nets that follow it.
            zone = entry->Zone;
            entries += AsBytes(*entry);
            if (NodeCount % ProgressStep == 0)
                Status.SetLine(1, "%5u:%-5u Total: %lu", entry->Zone, entry->Net, NodeCount);
        }
        return entries;
    }

    const TConfig& Cfg;
    TLog& Log;
    TStatus& Status;
    TNodes Nodes;
    std::string IndexPath;
    std::string Index;
    uint32_t NodeCount = 0, EntryCount = 0;
};

} // namespace

void CompileNodelist(const TConfig& config, TLog& log, TStatus* status, Compile when)
{
    // Declared first and so released last: the lock covers both the check and the rebuild.
    const FileLock pass = LockMailPass(config, log);
    if (!pass)
        return;
    // Stands in when the caller has no status, so that the code below needs no null checks.
    TStatus unseen;
    TStatus& lines = status ? *status : unseen;
    lines.Clear();
    NodelistCompiler compiler(config, log, lines);
    if (when == Compile::Always || compiler.IsOutdated())
        compiler.Rebuild();
    lines.Clear();
}
