#include "records/outbound/layout.h"

#include "records/support/format.h"
#include "records/support/path.h"
#include "records/support/text.h"

namespace {

using Kind = OutboundFile::Kind;

constexpr size_t NumberLength = 8;
constexpr size_t ExtensionLength = 4;
constexpr size_t NameLength = NumberLength + ExtensionLength;

// The number with which a name such as 0001000a.flo begins. Nothing for a name of any other form.
std::optional<uint32_t> NumberOf(std::string_view name)
{
    if (name.size() != NameLength || name.find_first_not_of("0123456789abcdefABCDEF") != NumberLength ||
        name[NumberLength] != '.')
        return std::nullopt;
    return static_cast<uint32_t>(LeadingNumber(name, 16));
}

std::optional<Kind> KindOf(std::string_view extension)
{
    if (IsLetter(extension.front()) && extension.ends_with("ut"))
        return Kind::Packet;
    if (IsLetter(extension.front()) && extension.ends_with("lo"))
        return Kind::FlowList;
    if (extension == "req")
        return Kind::Request;
    if (extension.starts_with("$$") && IsDigit(extension.back()))
        return Kind::Attempt;
    return std::nullopt;
}

// Collects the files of zone directories: all of them, or those of one address.
struct Collector {
    std::optional<NetAddress> Only;
    std::vector<OutboundFile> Files;

    void ReadZone(const std::string& directory, uint16_t zone)
    {
        for (const std::string& name : ListDirectory(directory)) {
            const auto number = NumberOf(name);
            if (!number)
                continue;
            const NetAddress node{zone, static_cast<uint16_t>(*number >> 16), static_cast<uint16_t>(*number)};
            if (!EndsWithNoCase(name, ".pnt"))
                Take(node, directory + name);
            else if (!Only || Only->Boss() == node)
                ReadPoints(directory + name + '/', node);
        }
    }

    void ReadPoints(const std::string& directory, NetAddress point)
    {
        for (const std::string& name : ListDirectory(directory)) {
            if (const auto number = NumberOf(name)) {
                point.Point = static_cast<uint16_t>(*number);
                Take(point, directory + name);
            }
        }
    }

    void Take(NetAddress address, const std::string& path)
    {
        const std::string extension = strlwr(ExtensionOf(path).substr(1));
        if (const auto kind = KindOf(extension); kind && (!Only || *Only == address))
            Files.push_back({address, *kind, extension.front(), path});
    }
};

auto SendingOrder(const OutboundFile& file)
{
    return std::pair(file.Type, std::string_view("hcdfoin").find(file.Letter));
}

} // namespace

bool IsNormalFlavour(char flavour)
{
    return std::string_view("FON").find(ToUpper(flavour)) != std::string_view::npos;
}

OutboundLayout::OutboundLayout(std::string_view outbound, uint16_t ownZone) :
    Base(outbound.empty() ? "." : TrimRight(AdjustPath(outbound), "/")), OwnZone(ownZone)
{
}

std::string OutboundLayout::ZoneDirectory(uint16_t zone) const
{
    return zone == 0 || zone == OwnZone ? Base + '/' : SiblingDirectory(zone);
}

std::string OutboundLayout::SiblingDirectory(uint16_t zone) const
{
    return Format("%s.%03x/", Base, zone);
}

std::string OutboundLayout::NodeDirectory(NetAddress address) const
{
    return address.Point == 0 ? ZoneDirectory(address.Zone) : NodeFile(address.Boss(), ".pnt/");
}

bool OutboundLayout::CreateNodeDirectory(NetAddress address) const
{
    return BuildPath(NodeDirectory(address));
}

std::string OutboundLayout::NodeFile(NetAddress address, std::string_view extension) const
{
    const uint32_t number = address.Point != 0 ? address.Point : uint32_t{address.Net} << 16 | address.Node;
    return Format("%s%08x%s", NodeDirectory(address), number, extension);
}

std::string OutboundLayout::PacketFile(NetAddress address, char flavour) const
{
    return NodeFile(address, Format(".%cut", IsNormalFlavour(flavour) ? 'o' : ToLower(flavour)));
}

std::string OutboundLayout::FlowFile(NetAddress address, char flavour) const
{
    const bool normal = IsNormalFlavour(flavour) || !IsLetter(flavour);
    return NodeFile(address, Format(".%clo", ToLower(normal ? Flavours::Normal : flavour)));
}

int AttemptDigit(unsigned failures)
{
    return static_cast<int>(std::min(failures, unsigned{MaxFailures}));
}

uint16_t FailuresOf(int digit, const OUTATTEMPT& attempt)
{
    return static_cast<uint16_t>(digit < MaxFailures ? digit : std::max<int>(digit, attempt.Failures));
}

std::string OutboundLayout::AttemptFile(NetAddress address, int failures) const
{
    return NodeFile(address, Format(".$$%d", AttemptDigit(static_cast<unsigned>(failures))));
}

std::vector<OutboundFile> OutboundLayout::AllFiles() const
{
    Collector collector;
    collector.ReadZone(ZoneDirectory(OwnZone), OwnZone);
    for (const std::string& name : ListDirectory(DirectoryOf(Base))) {
        const auto zone = static_cast<uint16_t>(LeadingNumber(TrimLeft(ExtensionOf(name), "."), 16));
        if (zone != 0 && SiblingDirectory(zone) == Format("%s%s/", DirectoryOf(Base), name))
            collector.ReadZone(SiblingDirectory(zone), zone);
    }
    return collector.Files;
}

std::vector<OutboundFile> OutboundLayout::FilesOf(NetAddress address) const
{
    Collector collector{address};
    collector.ReadZone(ZoneDirectory(address.Zone), address.Zone);
    // Another program may keep the own zone under its number too.
    if (address.Zone == OwnZone && OwnZone != 0)
        collector.ReadZone(SiblingDirectory(OwnZone), OwnZone);
    std::ranges::stable_sort(collector.Files, {}, SendingOrder);
    return collector.Files;
}

bool HasArcFlag(std::string_view name)
{
    return std::ranges::any_of(ArcFlags, [&](std::string_view day) { return ContainsNoCase(name, day); });
}

bool IsPacketName(std::string_view name)
{
    const std::string_view extension = ExtensionOf(name);
    return extension.size() == ExtensionLength && StartsWithNoCase(extension, ".pk");
}

bool IsBundleName(std::string_view name)
{
    const std::string_view extension = ExtensionOf(name);
    return extension.size() == ExtensionLength && IsDigit(extension.back()) &&
           std::ranges::any_of(ArcFlags, [&](std::string_view day) { return StartsWithNoCase(extension, day); });
}
