/*
 * Shows a menu command as number and name, and lets the operator pick another from a two-level
 * menu. The whole menu is defined anew for each pick: every group is an item, followed at once by
 * the definition of its list of commands. The choice travels through the item's tag, which a hook
 * copies into the bound number.
 */
#include "console/setup/command_picker.h"

#include "bbs/commands/command_table.h"
#include "console/setup/common/pull_down.h"
#include "records/support/format.h"

namespace {

constexpr size_t ShownWidth = 35;
// Fits its contents exactly: seven rows inside the border for seven groups, and 22 columns for a
// blank and a title of 21.
constexpr Rect GroupFrame{7, 25, 15, 48};
constexpr TextAttribute GroupWindow = Colour::Black | Colour::OnLightGrey;
constexpr int FirstGroupTag = 901;

// The top row of each group's list, in the order of CommandGroups. A new group needs an entry here
// and a taller GroupFrame.
constexpr int ListTops[] = {5, 2, 3, 2, 5, 6, 5};
static_assert(std::size(ListTops) == std::size(CommandGroups));
constexpr int ListLeft = 40;
constexpr int LowestListBottom = ScreenRows - 2; // above its shadow; a longer list scrolls

std::string LineOf(const CommandRow& command)
{
    return Format(" %3d - %s ", command.Number, command.Name);
}

void DefineCommandList(const CommandGroup& group, int top, const WindowHook& select)
{
    int width = 0;
    for (const CommandRow& command : group.Commands)
        width = std::max(width, static_cast<int>(LineOf(command).size()));
    // The 1 is for the lower border: ten commands from top 5 end at row 16.
    const int bottom = std::min(top + static_cast<int>(group.Commands.size()) + 1, LowestListBottom);

    BeginPullDown({top, ListLeft, bottom, ListLeft + width + 1});
    for (int row = 0; const CommandRow& command : group.Commands)
        wmenuitem(row++, 0, LineOf(command), 0, static_cast<int>(command.Number), ItemFlag::EndsAll, select);
    // The bar starts on the first command, so a group must not be empty.
    wmenuend(static_cast<int>(group.Commands.front().Number), MenuType::PullDown, width, 0, PullDownColours);
}

void PickCommand(le16& command)
{
    const auto commandSelection = [&] { command = static_cast<uint16_t>(wmenuicurr()->Tag); };
    wmenubeg(GroupFrame, PullDownBox, GroupWindow, GroupWindow, AddShadow);
    for (int row = 0; const CommandGroup* group : CommandGroups) {
        wmenuitem(row, 0, Format(" %-21s", group->Title), 0, FirstGroupTag + row);
        // row moves on only here, after the group's own item has used it.
        DefineCommandList(*group, ListTops[row++], commandSelection);
    }
    wmenuend(FirstGroupTag, MenuType::Vertical, 0, 0, PullDownColours);
    // The result is not needed, as the hook has stored any choice by then.
    wmenuget();
}

} // namespace

FieldValue CommandChoice(le16& command)
{
    const auto draw = [&command](int row, int column) {
        const CommandRow* known = FindCommand(command);
        DisplayTextField(row, column, Format("%d - %s", command, known ? known->Name : "???"), {ShownWidth});
    };
    return {draw, [&command](int, int) { PickCommand(command); }};
}
