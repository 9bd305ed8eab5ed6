/*
 * Parses single route lines and compares the command, the two flavours and the completed addresses
 * with a table.
 */
#include "mailproc/pack/route_line.h"
#include "tests/support/fixtures.h"

TEST(RouteLine, CommandsFlavoursAndInheritedAddresses)
{
    using enum RouteCommand;
    const struct {
        std::string_view Line;
        RouteCommand Command;
        std::string_view Rest;
    } cases[] = {
        {"", Nothing, "HH"},
        {"; send-to crash 1/1", Nothing, "HH"},
        {"%send-to", Nothing, "HH"},
        {"poll", Unknown, "HH"},
        {"SEND-TO Normal 998/10 20 .1 3:5/6@net.org 7", SendTo, "FH 2:998/10 2:998/20 2:998/20.1 3:5/6 3:5/7"},
        {"send\tdirect .4 998/0 ; 999/5", SendTo, "DH 2:999/1.4 2:998/0"},
        {"route-to 2:999/1 2:999/10 .3", RouteTo, "HH 2:999/10 2:999/0.3"},
        {"route crash 5 999/* 10.all", RouteTo, "CH 2:999/5 2:999/65535 2:999/10.65535"},
        {"change crash normal */* 1:all 5/*.*", Change, "CF 2:65535/65535 1:65535/65535 1:5/65535.65535"},
    };
    for (const auto& [line, command, rest] : cases) {
        // Gaps in an address are filled from this one or from the address before it: "998/10 20
        // .1" becomes 2:998/10, 2:998/20 and 2:998/20.1. A '*' or "all" comes out as 65535. The
        // two flavour letters stand first, and are HH where a line names none.
        const RouteLine route = ParseRouteLine(line, {2, 999, 1, 7});
        std::string parsed{route.Flavour.Letter, route.NewFlavour.Letter};
        for (const NetAddress address : route.Addresses)
            parsed += " " + address.Text();
        EXPECT_EQ(route.Command, command) << line;
        EXPECT_EQ(parsed, rest) << line;
    }
}
