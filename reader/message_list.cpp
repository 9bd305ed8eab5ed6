/*
 * Builds a line for each readable message of a base, lets the operator pick one, and turns the
 * picked index back into a message number.
 */
#include "reader/message_list.h"

#include "msgbase/msg_base.h"
#include "reader/screen.h"
#include "records/support/format.h"

std::optional<uint32_t> CMessageListDlg(TMsgBase& base, uint32_t current)
{
    const ListWindow window(" Message List ", " Num. From              To                Subject");

    // Positions may shift while the list is open, so each line keeps its message's number.
    std::vector<uint32_t> numbers;
    std::vector<std::string> lines;
    size_t initial = 0;
    for (uint32_t number = 0; base.Next(number);) {
        // Skipping comes before both push_backs, so numbers and lines stay equally long and one
        // index serves both.
        if (!base.ReadHeader(number))
            continue;
        // If the current message has no line, the bar starts on the first.
        if (number == current)
            initial = lines.size();
        numbers.push_back(number);
        lines.push_back(
            Format(" %4lu %-16.16s  %-16.16s  %.30s ", base.UidToMsgn(number), base.From, base.To, base.Subject));
    }

    const std::optional<size_t> picked = window.Pick(std::move(lines), initial);
    return picked ? std::optional(numbers[*picked]) : std::nullopt;
}
