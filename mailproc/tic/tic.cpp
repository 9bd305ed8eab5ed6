/*
 * Turns the text of a TIC into a Tic and back, and judges the file names in it. ParseTic looks
 * each keyword up in a table, without regard to case, and the function found there stores the
 * value; lines with other keywords are passed over. TicText writes the fields in an order of its
 * own and adds a Created line, so a TIC that is read and written again keeps its known fields but
 * not its unknown lines.
 */
#include "mailproc/tic/tic.h"

#include "records/config/address.h"
#include "records/files/file_entry.h"
#include "records/support/clock.h"
#include "records/support/format.h"
#include "records/support/product.h"
#include "records/support/text.h"

#include <ranges>

namespace {

constexpr std::string_view Blank = " ";
constexpr int Hexadecimal = 16;

// What follows a keyword.
struct Value {
    std::string_view Word; // the first one
    std::string_view Line;
};

std::string AddressText(std::string_view word)
{
    TAddress address;
    address.Parse(word);
    return address.String;
}

// When a keyword comes again, a single field keeps the last value, while a list gains an entry.
// Descriptions and Path take the whole rest of the line, the others only its first word.
constexpr std::pair<std::string_view, void (*)(Tic&, Value)> Keywords[] = {
    {"Area", [](Tic& tic, Value value) { tic.Area = strupr(value.Word); }},
    {"File", [](Tic& tic, Value value) { tic.File = strlwr(value.Word); }},
    {"Size", [](Tic& tic, Value value) { tic.Size = static_cast<uint32_t>(LeadingNumber(value.Word)); }},
    {"CRC", [](Tic& tic, Value value) { tic.Crc = static_cast<uint32_t>(LeadingNumber(value.Word, Hexadecimal)); }},
    {"Desc", [](Tic& tic, Value value) { tic.Desc.emplace_back(value.Line); }},
    {"Ldesc", [](Tic& tic, Value value) { tic.Desc.emplace_back(value.Line); }},
    {"Pw", [](Tic& tic, Value value) { tic.Pw = strupr(value.Word); }},
    {"SeenBy", [](Tic& tic, Value value) { tic.SeenBy.emplace_back(value.Word); }},
    {"Path", [](Tic& tic, Value value) { tic.Path.emplace_back(value.Line); }},
    {"From", [](Tic& tic, Value value) { tic.From = AddressText(value.Word); }},
    {"Origin", [](Tic& tic, Value value) { tic.Origin = AddressText(value.Word); }},
    {"Replace", [](Tic& tic, Value value) { tic.Replaces = value.Word; }},
    {"Replaces", [](Tic& tic, Value value) { tic.Replaces = value.Word; }},
};

// In a flow list, '!' parts a path from the name under which it is sent.
bool IsSafeName(std::string_view name)
{
    return IsPlainFileName(name) && name.find('!') == std::string_view::npos &&
           name.size() <= decltype(FileEntry::Name)::MaxLength;
}

} // namespace

bool Tic::HasSafeNames() const
{
    return IsSafeName(File) && (Replaces.empty() || IsSafeName(Replaces));
}

std::string_view Tic::ReplacedFile() const
{
    // The view points into Replaces, so it must not outlive this Tic or a change to that field.
    return EqualsNoCase(Replaces, File) ? std::string_view() : Replaces;
}

Tic ParseTic(std::string_view text)
{
    Tic tic;
    for (std::string_view rest : SplitLines(text)) {
        // NextWord takes the keyword off rest, so line has to be set after it. "Desc New node
        // list" gives the keyword "Desc", the line "New node list" and, in the loop below, the
        // word "New". A keyword without a value stores nothing.
        const std::string_view keyword = NextWord(rest, Blank), line = TrimLeft(rest, Blank);
        for (const auto& [name, store] : Keywords) {
            if (!line.empty() && EqualsNoCase(keyword, name))
                store(tic, {NextWord(rest, Blank), line});
        }
    }
    return tic;
}

std::string TicText(const Tic& tic)
{
    std::string text;
    const auto add = [&](std::string_view keyword, std::string value) {
        // To the next system, a carriage return might begin a line of the first sender's choosing.
        std::ranges::replace(value, '\r', ' ');
        text += Format("%s %s\n", keyword, value);
    };
    const auto addAll = [&](std::string_view keyword, auto&& values) {
        for (const std::string& value : values)
            add(keyword, value);
    };

    add("Area", tic.Area);
    add("Origin", tic.Origin);
    if (!tic.From.empty())
        add("From", tic.From);
    add("File", tic.File);
    if (!tic.Replaces.empty())
        add("Replaces", tic.Replaces);
    // The first description becomes Desc and the others become Ldesc below: three give one Desc
    // and two Ldesc lines, which ParseTic gathers into one list in the same order. Without a
    // description the Desc line is still written, with no value.
    add("Desc", tic.Desc.empty() ? "" : tic.Desc.front());
    // ParseTic reads this back as base 16. A CRC of 0x1A2B is written as 00001A2B.
    add("CRC", Format("%08lX", tic.Crc));
    add("Created", Format("by %s v%s", ProductName, ProductVersion));
    // Zero is also what Size holds when the TIC that was read had no such line, so none is made up
    // here.
    if (tic.Size != 0)
        add("Size", std::to_string(tic.Size));
    addAll("Ldesc", tic.Desc | std::views::drop(1));
    addAll("Path", tic.Path);
    addAll("Seenby", tic.SeenBy);
    add("Pw", tic.Pw);
    return text;
}

std::string TicPathLine(std::string_view address, time_t time)
{
    const std::tm universal = UniversalTime(time);
    char date[32] = {};
    // For a year of four digits this takes 26 bytes with the closing null. The text ends in a
    // newline, which TrimRight removes so that the value stays on one line.
    asctime_r(&universal, date);
    return Format("%s %lu %s GMT", address, time, TrimRight(date));
}
