/*
 * Builds a dialog around one line of text, widening its frame evenly on both sides when the text
 * needs more room.
 */
#include "console/widgets/message_box.h"

#include "console/widgets/dialog.h"
#include "window/output.h"

namespace {

constexpr Rect SmallestFrame{9, 24, 15, 55};
constexpr int TextRow = 1, TextColumn = 2, ButtonRow = 3, ButtonPitch = 10;
constexpr int MostGrowth = 22; // on each side; it leaves room for the shadow

} // namespace

bool MessageBox(std::string_view title, std::string_view text, MessageBoxLook look)
{
    const int lacking = static_cast<int>(text.size()) + 2 * TextColumn - SmallestFrame.Inset(1).Width();
    // Rounded up, so 5 missing columns add 3 on each side; a text that fits adds none. At the
    // limit the frame runs from column 2 to 77.
    const int growth = std::clamp((lacking + 1) / 2, 0, MostGrowth);
    Rect frame = SmallestFrame;
    frame.Left -= growth;
    frame.Right += growth;

    return RunDialog({
        .Title = title,
        .Frame = frame,
        .Buttons{{ButtonRow, look.OkColumn, Face::Ok}, {ButtonRow, look.OkColumn + ButtonPitch, Face::Cancel}},
        .Draw = [&] { wprints(TextRow, TextColumn, MessageBoxColour, text); },
        .Look = {MessageBoxColour, look.Title},
    });
}
