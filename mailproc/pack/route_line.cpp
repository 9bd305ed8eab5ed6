#include "mailproc/pack/route_line.h"

#include "records/support/text.h"

namespace {

constexpr std::pair<std::string_view, RouteCommand> Keywords[] = {
    {"send-to", RouteCommand::SendTo}, {"send", RouteCommand::SendTo},   {"route-to", RouteCommand::RouteTo},
    {"route", RouteCommand::RouteTo},  {"change", RouteCommand::Change},
};

constexpr std::pair<std::string_view, char> FlavourWords[] = {
    {"hold", Flavours::Hold}, {"crash", Flavours::Crash}, {"direct", Flavours::Direct}, {"normal", Flavours::Normal}};

template <typename T, size_t N>
T LookUp(const std::pair<std::string_view, T> (&table)[N], std::string_view word, T otherwise)
{
    const auto row = std::ranges::find_if(table, [&](const auto& r) { return EqualsNoCase(r.first, word); });
    return row == std::end(table) ? otherwise : row->second;
}

RouteFlavour ParseFlavour(std::string_view word)
{
    return {std::string(word), LookUp(FlavourWords, word, Flavours::Hold)};
}

NetAddress ParseTarget(std::string_view word, NetAddress previous, RouteCommand command)
{
    // The point is parsed apart, so that the wildcard before it in "999/*.*" is seen as one.
    const size_t dot = std::min(word.find('.'), word.find('@'));
    NetAddress address = ParseAddressPattern(word.substr(0, dot));
    address.Point = ParseAddressPattern(word).Point;
    if (address.Zone == 0)
        address.Zone = previous.Zone;
    if (address.Net == 0)
        address.Net = previous.Net;
    if (word.starts_with('.') && command != RouteCommand::RouteTo)
        address.Node = previous.Node;
    return address;
}

} // namespace

RouteLine ParseRouteLine(std::string_view line, NetAddress main)
{
    RouteLine route;
    route.Keyword = NextWord(line);
    if (route.Keyword.empty() || route.Keyword.starts_with('%') || route.Keyword.starts_with(';'))
        return route;

    route.Command = LookUp(Keywords, route.Keyword, RouteCommand::Unknown);
    route.Flavour = ParseFlavour(NextWord(line));
    if (route.Command == RouteCommand::Change)
        route.NewFlavour = ParseFlavour(NextWord(line));

    NetAddress previous = main.Boss();
    for (const std::string_view word : SplitWords(line.substr(0, line.find(';'))))
        previous = route.Addresses.emplace_back(ParseTarget(word, previous, route.Command));
    return route;
}

bool HasWildcard(NetAddress pattern)
{
    return pattern.Net == NetAddress::Wildcard || pattern.Node == NetAddress::Wildcard ||
           pattern.Point == NetAddress::Wildcard;
}
