#include "mailproc/toss/new_area.h"

#include "mailproc/own_address.h"
#include "msgbase/open_base.h"
#include "records/config/config.h"
#include "records/support/format.h"
#include "records/support/text.h"

#include <set>

namespace {

constexpr size_t KeyLength = decltype(MESSAGE::Key)::MaxLength;
constexpr size_t TagLength = decltype(MESSAGE::EchoTag)::MaxLength;
constexpr size_t BaseNameLength = 8;

// The names that are in use, without regard to case.
class TakenNames {
public:
    void Add(std::string_view name) { Names.insert(strlwr(name)); }
    bool Has(std::string_view name) const { return Names.contains(strlwr(name)); }

    // `name` if that is free, else `stem` with the first number from `number` on that makes it so.
    std::string Free(std::string name, std::string_view stem, unsigned number, size_t maxLength) const
    {
        while (Has(name)) {
            const std::string ending = std::to_string(number++);
            name.assign(stem.substr(0, maxLength - ending.size())).append(ending);
        }
        return name;
    }

private:
    std::set<std::string> Names;
};

std::string FreeKey(std::string_view tag, const TakenNames& taken)
{
    const std::string_view key = tag.substr(0, KeyLength);
    const unsigned first = IsDigit(key.back()) ? key.back() - '0' + 1 : 0;
    return taken.Free(std::string(key), key.substr(0, key.size() - 1), first, KeyLength);
}

std::string FreeBaseName(std::string_view tag, const TakenNames& taken)
{
    std::string name = strlwr(tag.substr(0, BaseNameLength));
    std::ranges::replace_if(
        name, [](char c) { return !IsLetter(c) && !IsDigit(c) && c != '-'; }, '_');
    if (name.size() > 1 && name.ends_with('_'))
        name.pop_back();
    return taken.Free(name, name, 1, BaseNameLength);
}

// One directory has many spellings, so a base counts wherever it lies.
void AddBase(TakenNames& taken, std::string_view path)
{
    taken.Add(FileNameOf(TrimRight(path, "/")));
}

} // namespace

bool MayCreateArea(const NODES& node, std::string_view tag)
{
    // Any other tag would not be found again in msg.dat or echotoss.log.
    const bool storable = !tag.empty() && tag.size() <= TagLength &&
                          std::ranges::none_of(tag, [](char c) { return c == ' ' || IsControl(c); });
    const auto filter = SplitWords(node.AreasFilter);
    const auto inTag = [&](std::string_view word) { return ContainsNoCase(tag, word); };
    return node.NewEchoMail && storable && (filter.empty() || std::ranges::any_of(filter, inTag));
}

MESSAGE DescribeNewArea(const TConfig& config, std::string_view tag, const std::vector<AreasBbsEntry>& listed,
                        NetAddress sender)
{
    TakenNames keys, bases;
    for (const auto& [special, key] : SpecialAreaKeys) {
        keys.Add(key);
        AddBase(bases, LocationOf(config, special).Path);
    }
    for (const AreasBbsEntry& entry : listed)
        AddBase(bases, entry.Area.Path);
    TMsgData areas(config.SystemDirectory());
    for (bool more = areas.First(); more; more = areas.Next()) {
        keys.Add(areas.Key);
        AddBase(bases, areas.Path);
    }
    // A *.MSG area named "inbound" would be that very directory.
    for (const std::string& name : ListDirectory(config.InSystemDirectory(config.NewAreasPath)))
        bases.Add(name.substr(0, name.find('.')));

    MESSAGE area;
    area.Key = FreeKey(tag, keys);
    area.Display = Format("New area %s", tag);
    area.TakeNewAreaSettings(config, FreeBaseName(tag, bases));
    area.EchoTag = tag;
    area.EchoMailKludges = 1;
    // The echo's SEEN-BY and PATH lines would carry an address of another zone, which its systems cannot place.
    if (const NetAddress own = OwnAddressInZone(config.Addresses, sender.Zone); own != config.Addresses.Main())
        area.Address = own.Text();
    area.NormalizePaths();
    return area;
}
