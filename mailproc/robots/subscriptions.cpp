/*
 * Lists, adds, removes and pauses the links of one system, for the kind of echo given to the
 * constructor. The link table works as a cursor that the methods share: IsLinked loads the links
 * of a tag and makes the system's own link current, and what follows edits that link and writes
 * the set through Store. A change to all echoes takes the names from the area table and goes the
 * same way, echo by echo.
 */
#include "mailproc/robots/subscriptions.h"

#include "mailproc/own_address.h"
#include "records/areas/file_areas.h"
#include "records/areas/message_areas.h"
#include "records/config/config.h"

namespace {

AreaLinks LinksOf(EchoKind kind, std::string_view directory)
{
    if (kind == EchoKind::Mail)
        return TEchoLink(directory);
    return TFilechoLink(directory);
}

std::vector<EchoName> EchoesOf(auto areas, const auto& isEcho)
{
    std::vector<EchoName> echoes;
    for (bool more = areas.First(); more; more = areas.Next()) {
        if (isEcho(areas))
            echoes.push_back({areas.EchoTag.Str(), areas.Display.Str()});
    }
    return echoes;
}

} // namespace

Subscriptions::Subscriptions(const TConfig& config, TLog& log, EchoKind kind, std::string_view address) :
    Directory(config.SystemDirectory()), Log(log), Kind(kind), Links(LinksOf(kind, Directory))
{
    System.Parse(address);
    // This replaces the zone that Parse left with the one found against our own addresses, since
    // IsLinked looks the system up by its numbers.
    System.Zone = ParseInOwnZone(config.Addresses, address).Zone;
}

std::vector<EchoName> Subscriptions::Echoes() const
{
    if (Kind == EchoKind::Mail)
        return EchoesOf(TMsgData(Directory), [](const MESSAGE& area) { return area.IsEchoMail(); });
    return EchoesOf(TFileData(Directory), [](const FILES& area) { return !area.EchoTag.empty(); });
}

bool Subscriptions::HasArea(std::string_view tag) const
{
    return Kind == EchoKind::Mail ? TMsgData(Directory).ReadEcho(tag) : TFileData(Directory).ReadEcho(tag);
}

// Leaves the links of the tag loaded, and the system's own current.
bool Subscriptions::IsLinked(std::string_view tag)
{
    return Links.Load(tag) && Links.Check(System.Numbers());
}

LinkResult Subscriptions::AddArea(std::string_view tag)
{
    if (tag.empty())
        return LinkResult::NotFound;
    if (IsLinked(tag))
        return LinkResult::AlreadyLinked;
    // IsLinked has just loaded this tag, so Entries() holds its links. The area table is read only
    // when there are none.
    if (Links.Entries().empty() && !HasArea(tag))
        return LinkResult::NotFound;
    Links.New();
    Links.SetNumbers(System);
    Links.Domain = System.Domain;
    Links.Add();
    return Store(tag, LinkResult::Added);
}

LinkResult Subscriptions::RemoveArea(std::string_view tag)
{
    // Only a complete set of links proves that the system was never linked. An incomplete one goes
    // on to Store, where a failed save turns the result into Failed.
    if (IsLinked(tag))
        Links.Delete();
    else if (Links.IsComplete())
        return LinkResult::NeverLinked;
    return Store(tag, LinkResult::Removed);
}

std::vector<LinkChange> Subscriptions::ChangeAll(const auto& change)
{
    std::vector<LinkChange> changes;
    for (const EchoName& echo : Echoes()) {
        // The change relies on the state that IsLinked leaves: it may edit Links at once, without
        // a search of its own.
        if (IsLinked(echo.Tag))
            changes.push_back({echo.Tag, change(echo.Tag)});
    }
    return changes;
}

std::vector<LinkChange> Subscriptions::RemoveAll()
{
    return ChangeAll([&](std::string_view tag) { return RemoveArea(tag); });
}

std::vector<LinkChange> Subscriptions::Passive(bool passive)
{
    return ChangeAll([&](std::string_view tag) {
        // Links stands on the system's own link here. Passive(true) on a link that is already
        // passive gives AlreadySo, and nothing is written.
        if ((Links.Passive != 0) == passive)
            return LinkResult::AlreadySo;
        Links.Passive = passive;
        Links.Update();
        return Store(tag, LinkResult::Switched);
    });
}

LinkResult Subscriptions::Store(std::string_view tag, LinkResult result)
{
    if (Links.Save())
        return result;
    Log.Write("|Unable to store the links of %s", tag);
    return LinkResult::Failed;
}
