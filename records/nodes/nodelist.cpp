#include "records/nodes/nodelist.h"

#include "records/support/record_file.h"
#include "records/support/text.h"

namespace {

enum Field : size_t { Keyword, Number, SystemName, Location, SysopName, Phone, Speed, Flags, FieldCount };

// Whole lines from some offset on, without reading the rest of a long file.
class LineReader {
public:
    LineReader(std::string_view path, uint64_t offset) : Source(path, OpenMode::Read), Offset(offset) {}

    // The line holds until the next call.
    std::optional<std::string_view> Next()
    {
        size_t end = Buffer.find('\n', Start);
        while (end == std::string::npos && Fill())
            end = Buffer.find('\n');
        if (Start >= Buffer.size())
            return std::nullopt;
        const std::string_view line = std::string_view(Buffer).substr(Start, end - Start);
        Start += line.size() + 1;
        return line;
    }

private:
    static constexpr size_t BlockSize = 16 * 1024;

    bool Fill()
    {
        const std::string block = Source.ReadAt(Offset, BlockSize).value_or("");
        Offset += block.size();
        Buffer.erase(0, Start).append(block);
        Start = 0;
        return !block.empty();
    }

    File Source;
    uint64_t Offset;
    std::string Buffer;
    size_t Start = 0;
};

std::string WithBlanks(std::string_view field)
{
    std::string text(field);
    std::ranges::replace(text, '_', ' ');
    return text;
}

bool StartsNet(std::string_view keyword)
{
    return EqualsNoCase(keyword, "Zone") || EqualsNoCase(keyword, "Region") || EqualsNoCase(keyword, "Host");
}

// Reads from the start of a net to the start of the next one.
std::optional<ListedNode> FindInNet(LineReader lines, uint16_t node)
{
    bool inNet = false;
    while (const auto line = lines.Next()) {
        const auto fields = SplitFields(Trim(*line), ',');
        if (line->starts_with(';') || fields.size() <= Number || fields[Number].empty())
            continue;
        // The lines behind a Boss line are its points, whatever they look like.
        const bool head = StartsNet(fields[Keyword]);
        if (EqualsNoCase(fields[Keyword], "Boss") || (head && inNet))
            break;
        inNet = true;
        const auto number = static_cast<uint16_t>(head ? 0 : LeadingNumber(fields[Number]));
        if (number == node && !EqualsNoCase(fields[Keyword], "Point"))
            return ParseNodelistLine(*line);
    }
    return std::nullopt;
}

} // namespace

ListedNode ParseNodelistLine(std::string_view line)
{
    line = TrimRight(line);
    auto fields = SplitFields(line, ',');
    if (fields.size() > Flags)
        fields[Flags] = line.substr(fields[Flags].data() - line.data());
    fields.resize(FieldCount);

    ListedNode node{std::string(fields[Keyword]), WithBlanks(fields[SystemName]),
                    WithBlanks(fields[Location]), WithBlanks(fields[SysopName]),
                    WithBlanks(fields[Phone]),    static_cast<uint32_t>(LeadingNumber(fields[Speed])),
                    std::string(fields[Flags])};
    // The modem driver sends '|' as the end of a command.
    node.SuspectPhone = std::erase_if(node.Phone, [](char c) { return c == '|' || IsControl(c); }) != 0;
    return node;
}

std::optional<ListedNode> FindInNodelists(std::string_view directory, NetAddress address)
{
    const std::string index = ReadFile(JoinPath(directory, NodelistIndexName)).value_or("");
    for (std::string_view rest = index; rest.size() >= sizeof(NODESIDX);) {
        const auto section = FromBytes<NODESIDX>(rest);
        const std::string_view entries = rest.substr(sizeof(NODESIDX), section.Count * sizeof(NODESIDXREC));
        rest.remove_prefix(sizeof(NODESIDX) + entries.size());

        for (const NODESIDXREC& entry : ParseRecords<NODESIDXREC>(entries)) {
            if (entry.Zone != address.Zone || entry.Net != address.Net || (entry.Node && entry.Node != address.Node))
                continue;
            if (auto node = FindInNet({JoinPath(directory, section.Name), entry.Offset}, address.Node))
                return node;
        }
    }
    return std::nullopt;
}
