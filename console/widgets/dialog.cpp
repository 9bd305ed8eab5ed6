/*
 * Turns a `Dialog` table into a window and loops until it is closed: draw the values, let the
 * operator choose an item, act on it, and go round again with the bar on that item. Fields and
 * buttons share one numbering, on which all the functions that handle items must agree.
 */
#include "console/widgets/dialog.h"

#include "records/support/format.h"
#include "window/controls/menu.h"

namespace {

constexpr BarColours ItemColours{DialogColour::Label, Colour::Yellow | Colour::OnGreen,
                                 Colour::DarkGrey | Colour::OnGreen, DialogColour::Bar};

// The items of the dialog's menu are numbered through, the fields first.
size_t StartingItem(const Dialog& dialog)
{
    const auto ok =
        std::ranges::find(dialog.Buttons, ButtonRole::Confirms, [](const DialogButton& b) { return b.Face.Role; });
    if (dialog.Start == BarStart::OnFirstField || ok == dialog.Buttons.end())
        return 0;
    // With 17 fields and Ok as the third button, the bar starts on item 17 + 2 = 19.
    return dialog.Fields.size() + (ok - dialog.Buttons.begin());
}

std::optional<size_t> ChooseItem(const Dialog& dialog, size_t underBar)
{
    int item = 0;
    wmenubegc();
    for (const DialogField& field : dialog.Fields) {
        // Leaves room for the blank before the label and for one free cell before the value. A
        // label in column 1 with its value in column 15 is padded to 12, so the bar covers columns
        // 1 to 13.
        const int labelWidth = field.ValueColumn - field.Column - 2;
        wmenuitem(field.Row, field.Column, Format(" %-*s", labelWidth, field.Label), 0, item++);
    }
    for (const auto& [row, column, face, action] : dialog.Buttons) {
        // A disabled button still takes a number, or those after it would lead to the wrong entry
        // in `Buttons`.
        const unsigned flags = face.Role == ButtonRole::Disabled ? ItemFlag::Unselectable : 0;
        wmenuitem(row, column, face.Text, face.Letter, item++, flags);
    }
    wmenuend(static_cast<int>(underBar), MenuType::Horizontal | MenuType::Vertical, 0, 0, ItemColours);

    const int chosen = wmenuget();
    return chosen == MenuResult::Cancelled ? std::nullopt : std::optional<size_t>(chosen);
}

void DrawContents(const Dialog& dialog)
{
    for (const DialogField& field : dialog.Fields) {
        if (field.Value.Draw)
            field.Value.Draw(field.Row, field.ValueColumn);
    }
    if (dialog.Draw)
        dialog.Draw();
}

} // namespace

DialogButtons OkCancel(int row, DialogButtons others)
{
    others.push_back({row, 2, Face::Ok});
    others.push_back({row, 12, Face::Cancel});
    return others;
}

DialogButtons OkCancelHelp(int row, DialogButtons others)
{
    others.push_back({row, 22, Face::Help});
    return OkCancel(row, std::move(others));
}

bool RunDialog(const Dialog& dialog)
{
    const DialogWindow window(dialog.Title, dialog.Frame, dialog.Look);
    // A window that cannot be opened counts as a cancelled dialog.
    if (!window)
        return false;
    for (const DialogButton& button : dialog.Buttons)
        DisplayButton(button.Row, button.Column, button.Face.Text, dialog.Look.Window & Colour::BackgroundBits);

    for (std::optional item = StartingItem(dialog);;) {
        // All values are drawn again on each turn, as one choice may have changed several of them.
        DrawContents(dialog);
        item = ChooseItem(dialog, *item);
        if (!item)
            return false;

        if (*item < dialog.Fields.size()) {
            if (const DialogField& field = dialog.Fields[*item]; field.Value.Choose)
                field.Value.Choose(field.Row, field.ValueColumn);
            continue;
        }
        const DialogButton& button = dialog.Buttons[*item - dialog.Fields.size()];
        // Runs before the role is looked at, so an action on Ok comes before `Accept`, and one on
        // Cancel before the window closes.
        if (button.Action)
            button.Action();
        if (button.Face.Role == ButtonRole::Cancels)
            return false;
        // When `Accept` refuses, the loop goes on with the bar still on Ok.
        if (button.Face.Role == ButtonRole::Confirms && (!dialog.Accept || dialog.Accept()))
            return true;
    }
}
