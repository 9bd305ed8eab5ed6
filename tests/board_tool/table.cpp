/*
 * Holds the parts of the table tool that need no template: the map of offers, the conversion of
 * text and line lists to and from JSON, and the assigning and printing of a record. Assign and
 * PrintRecord reach the members only through the Set and Json functions of each Field.
 */
#include "tests/board_tool/table.h"

#include "records/support/format.h"

#include <cstdio>

std::map<std::string_view, Offer::Server>& Offer::All()
{
    // Made on first use, because Offer objects in other files register during static
    // initialization, whose order between files is not fixed.
    static std::map<std::string_view, Server> all;
    return all;
}

// Bytes above 127 stay as they are: the reader decodes the output as CP437.
std::string JsonString(std::string_view text)
{
    std::string json = "\"";
    for (const char c : text)
        json += IsControl(c) || c == '"' || c == '\\' ? Format("\\u%04x", int{c}) : std::string(1, c);
    return json + '"';
}

void FromText(TCollection<std::string>& lines, std::string_view text)
{
    lines.Clear();
    for (const std::string_view line : SplitLines(text))
        lines.Add(line);
}

std::string ToJson(const TCollection<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    // Trailing empty lines go too: "a" followed by an empty line is listed as "a".
    return JsonString(TrimRight(text, "\n"));
}

bool Assign(const FieldList& fields, const Values& values)
{
    // Stops at the first unknown name with the earlier values already set, so callers must not
    // store the record after false.
    for (const auto& [name, value] : values) {
        const auto field = std::ranges::find(fields, name, &Field::Name);
        if (field == fields.end()) {
            std::fputs(Format("There is no field %s\n", name).c_str(), stderr);
            return false;
        }
        field->Set(value);
    }
    return true;
}

void PrintRecord(const FieldList& fields)
{
    std::string members;
    for (const Field& field : fields)
        members += Format("%s\"%s\": %s", members.empty() ? "" : ", ", field.Name, field.Json());
    std::puts(('{' + members + '}').c_str());
}
