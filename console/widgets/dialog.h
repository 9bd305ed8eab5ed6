#pragma once

// The one dialog loop. A dialog is a table that reads like its screen:
//
//     RunDialog({
//         .Title = " Site ",
//         .Frame = {9, 5, 15, 73},
//         .Fields{
//             {0, 1, "System Name", 16, Text(cfg.SystemName, 50)},
//             {1, 1, "Secure Mail", 16, YesNo(cfg.SecureMail)},
//         },
//         .Buttons = OkCancel(3),
//     });
//
// The frame is given in screen positions, and everything else in those of the window.

#include "console/widgets/look.h"
#include "console/widgets/values.h"

// A label that the bar can rest on, and its value further along the row.
struct DialogField {
    int Row, Column;
    std::string Label;
    int ValueColumn;
    FieldValue Value;
};

enum class ButtonRole { Acts, Confirms, Cancels, Disabled };

struct ButtonFace {
    std::string_view Text;
    char Letter; // chooses the button at once
    ButtonRole Role = ButtonRole::Acts;
};

namespace Face {

constexpr ButtonFace Ok{"   Ok   ", 'O', ButtonRole::Confirms}, Cancel{" Cancel ", 'C', ButtonRole::Cancels};
constexpr ButtonFace Help{"  Help  ", 'H'}, Save{"  Save  ", 'S'}, Change{" Change ", 'C'};
constexpr ButtonFace Add{"  Add   ", 'A'}, Insert{" Insert ", 'I'}, Delete{" Delete ", 'D'}, Remove{" Remove ", 'R'};
constexpr ButtonFace List{"  List  ", 'L'}, Search{" Search ", 'r'}, Previous{"  Prev. ", 'P'}, Next{"  Next  ", 'N'};
constexpr ButtonFace Security{"    Security      ", 'S'};

} // namespace Face

using DialogAction = std::function<void()>;

struct DialogButton {
    int Row, Column;
    ButtonFace Face;
    DialogAction Action; // may be empty
};

using DialogButtons = std::vector<DialogButton>;

// The usual rows of buttons, and any others that the dialog has.
DialogButtons OkCancel(int row, DialogButtons others = {});
DialogButtons OkCancelHelp(int row, DialogButtons others = {});

// A dialog without Ok always starts on its first field.
enum class BarStart { OnOk, OnFirstField };

struct Dialog {
    std::string_view Title;
    Rect Frame;
    std::vector<DialogField> Fields;
    DialogButtons Buttons;
    DialogAction Draw;            // whatever else the window shows; runs again after every choice
    std::function<bool()> Accept; // runs on Ok, and keeps the dialog open by returning false
    BarStart Start = BarStart::OnOk;
    WindowLook Look;
};

// True when the dialog was closed with Ok. The values are edited where they are, whichever way it ends.
bool RunDialog(const Dialog& dialog);

// Lets a dialog edit a copy, which replaces the value only on Ok.
template <typename T>
bool EditCopy(T& value, const auto& dialog)
{
    T copy = value;
    if (!dialog(copy))
        return false;
    value = std::move(copy);
    return true;
}
