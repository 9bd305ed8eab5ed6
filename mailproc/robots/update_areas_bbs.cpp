/*
 * Rebuilds the AREAS.BBS named in the configuration from the message areas and their links, and
 * carries over old lines that the area table does not account for. The whole text is made in
 * memory before the file is replaced, so a source that cannot be read leaves the old file as it
 * was. The result is false when no such file is configured, just as when a step fails.
 */
#include "mailproc/robots/area_manager.h"
#include "mailproc/toss/areas_bbs.h"

#include <cerrno>
#include <cstring>

namespace {

// Nothing, after saying why, unless all that the new file is made of could be read.
std::optional<std::string> NewAreasBbs(const TConfig& config, const std::string& path, TLog& log)
{
    TMsgData areas(config.SystemDirectory());
    // A file that does not exist yet counts as an empty one, so only a file that is there but
    // unreadable stops the update.
    const auto old = Exists(path) ? ReadFile(path) : "";
    if (!old) {
        log.Write("!Unable to write %s: the file there cannot be read", path);
        return std::nullopt;
    }
    if (!areas.Open()) {
        log.Write("!Unable to write %s: the message areas cannot be read", path);
        return std::nullopt;
    }
    std::vector<AreasBbsEntry> others = ParseAreasBbs(*old, config.HudsonPath);
    // ReadEcho uses the same object as the loop over the areas below, so this has to be finished
    // before First.
    std::erase_if(others, [&](const AreasBbsEntry& entry) { return areas.ReadEcho(entry.Area.EchoTag); });

    std::string text = Format("%s ! %s\n;\n", config.SystemName, config.SysopName);
    TEchoLink links(config.SystemDirectory());
    for (bool more = areas.First(); more; more = areas.Next()) {
        if (!areas.IsEchoMail())
            continue;
        // Load also fails for an area without links. IsComplete tells that case, which gives a
        // line with no links, from a failed read.
        if (!links.Load(areas.EchoTag) && !links.IsComplete()) {
            log.Write("!Unable to write %s: the links of %s cannot be read", path, areas.EchoTag);
            return std::nullopt;
        }
        // The blank added to both sides below makes the head match whole words only, even where
        // the old line ends right after the tag.
        const std::string head = AreasBbsLineHead(areas);
        // In a line without a base, or with a blank in it, another word passes for the tag.
        std::erase_if(others, [&](const AreasBbsEntry& entry) { return (entry.Line + ' ').starts_with(head + ' '); });
        text += head;
        for (const ECHOLINK& link : links.Entries())
            text += ' ' + link.Address();
        text += '\n';
    }
    for (const AreasBbsEntry& entry : others)
        text += entry.Line + '\n';
    return text + ";\n";
}

} // namespace

bool TAreaManager::UpdateAreasBBS()
{
    if (Cfg.AreasBbs.empty())
        return false;
    const std::string path = Cfg.InSystemDirectory(Cfg.AreasBbs);
    const auto text = NewAreasBbs(Cfg, path, Log);
    if (!text)
        return false;
    if (ReplaceFile(path, *text, PublicFile))
        return true;
    Log.Write("!Unable to write %s: %s", path, std::strerror(errno));
    return false;
}
