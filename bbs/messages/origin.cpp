/*
 * Finds the origin text and the address for an area by trying the area's own settings first and
 * falling back to those of the system.
 */
#include "bbs/messages/origin.h"

#include "records/areas/message_areas.h"
#include "records/config/config.h"
#include "records/support/text.h"

#include <random>

namespace {

constexpr size_t MaxOriginLength = 63;

std::string ChooseOrigin(const TConfig& config, const MESSAGE& area)
{
    if (!area.Origin.empty())
        return area.Origin.Str();

    const std::string file = ReadFile(config.InSystemDirectory("origin.txt")).value_or("");
    const std::vector<std::string_view> lines = SplitLines(file);
    size_t choice = area.OriginNumber;
    // The lines count from 1: with five of them the remainder is 0 to 4 and the choice 1 to 5. The
    // test for an empty file prevents a division by zero.
    if (choice == MESSAGE::RandomOrigin && !lines.empty())
        choice = 1 + std::random_device()() % lines.size();
    // A choice of 0, one beyond the last line and a file that can't be read all end at the
    // system's name.
    return choice >= 1 && choice <= lines.size() ? std::string(lines[choice - 1]) : config.SystemName.Str();
}

} // namespace

std::string GetOrigin(const TConfig& config, const MESSAGE& area)
{
    return ChooseOrigin(config, area).substr(0, MaxOriginLength);
}

std::string OwnAddressIn(const TConfig& config, const MESSAGE& area)
{
    const auto& addresses = config.Addresses.Entries();
    if (!area.Address.empty() || addresses.empty())
        return area.Address.Str();
    return addresses.begin()->Numbers().Text(addresses.begin()->Domain);
}
