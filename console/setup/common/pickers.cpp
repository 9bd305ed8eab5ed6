/*
 * Draws and picks from lists, both the small ones inside a dialog and those in a window of their
 * own. Lines are padded or filtered only for display, and a pick is handed back as a number in the
 * caller's own list.
 */
#include "console/setup/common/pickers.h"

#include "console/widgets/look.h"
#include "records/support/text.h"
#include "window/controls/pick_list.h"
#include "window/keyboard/keyboard.h"
#include "window/output.h"

namespace {

constexpr TextAttribute SmallListBar = Colour::Yellow | Colour::OnCyan;
constexpr TextAttribute HeaderColour = Colour::Yellow | Colour::OnLightGrey;

// An entry without a line is never offered. An empty pattern accepts all others, even those with
// no searched texts, which no other pattern can find.
bool IsOffered(const ListEntry& entry, std::string_view pattern)
{
    const auto holdsPattern = [&](const std::string& text) { return ContainsNoCase(text, pattern); };
    return !entry.Line.empty() && (pattern.empty() || std::ranges::any_of(entry.Searched, holdsPattern));
}

} // namespace

void SmallList::Draw() const
{
    std::vector<std::string> lines = Lines();
    // Cuts or fills to the visible rows: with Rows 3, five lines lose two, and one line gains two
    // blank ones.
    lines.resize(Rows, BlankLine);
    for (int row = FirstRow; const std::string& line : lines)
        wprints(row++, 1, DialogColour::List, Format(" %s ", line));
}

std::optional<size_t> SmallList::Pick() const
{
    std::vector<std::string> lines = Lines();
    // The margin is left out where the frame begins inside it.
    if (PickFrame.Left == ActiveWindow()->Interior().Left + 1) {
        // Draw puts a blank in column 1, so a frame starting there needs the same blank to keep
        // the text in place.
        for (std::string& line : lines)
            line.insert(0, 1, ' ');
    }
    Rect frame = PickFrame;
    // Shrinks the frame to a short list: from top 10, three lines end at row 12.
    frame.Bottom = std::min(frame.Bottom, frame.Top + static_cast<int>(lines.size()) - 1);
    return PickPaddedLine(frame, DialogColour::List, SmallListBar, std::move(lines));
}

std::optional<size_t> PickFromList(const ListWindow& window, const std::vector<ListEntry>& entries,
                                   std::string_view currentKey, std::string_view pattern)
{
    std::vector<size_t> offered;
    std::vector<std::string> lines;
    std::optional<size_t> initial;
    for (size_t number = 0; number < entries.size(); ++number) {
        if (!IsOffered(entries[number], pattern))
            continue;
        if (!initial && entries[number].Key == currentKey)
            initial = lines.size();
        offered.push_back(number);
        lines.push_back(entries[number].Line);
    }

    const DialogWindow open(window.Title, window.Frame);
    if (!open)
        return std::nullopt;
    wprints(0, 0, HeaderColour, window.Header);
    Rect belowHeader = window.Frame.Inset(1);
    // Leaves the header's row free: frame 10 to 23 has its inside at 11 to 22, and the list starts
    // at 12.
    ++belowHeader.Top;
    const auto line =
        PickPaddedLine(belowHeader, DialogColour::Window, DialogColour::Value, std::move(lines), initial.value_or(0));
    return line ? std::optional(offered[*line]) : std::nullopt;
}
