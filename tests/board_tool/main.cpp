// Reads and writes the records of the board in the working directory, for tests/system/harness/board.py.
//
//     board-tool TABLE SCOPE list|add|set|delete [KEY]
//
// The values come on standard input: FIELD=VALUE with a NUL behind each, and one more NUL between records.
// A list goes to standard output, one JSON object to a line.

#include "tests/board_tool/table.h"

#include <iostream>
#include <iterator>

namespace {

std::vector<Values> ParseValues(std::string_view input)
{
    std::vector<Values> records(1);
    auto items = SplitFields(input, '\0');
    items.pop_back();
    for (std::string_view item : items) {
        if (item.empty()) {
            records.emplace_back();
            continue;
        }
        const std::string_view name = NextWord(item, "=");
        records.back().emplace_back(name, item);
    }
    return records;
}

} // namespace

int main(int argc, char** argv)
{
    TConfig config;
    if (argc < 4 || !Offer::All().contains(argv[1]) || !config.Load()) {
        std::cerr << "Usage, in a board: board-tool TABLE SCOPE list|add|set|delete [KEY]\n";
        return 2;
    }
    const std::string input(std::istreambuf_iterator<char>(std::cin), {});
    const Request request{argv[3], argc > 4 ? argv[4] : "", ParseValues(input)};
    return Offer::All().at(argv[1])({config, argv[2]}, request) ? 0 : 1;
}
