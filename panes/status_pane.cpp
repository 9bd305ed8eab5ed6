/*
 * Writes status lines and the progress of a transfer into the same two rows, so whichever comes
 * last is what shows. A transfer names its file in row 0 at Begin, rewrites row 1 at each Update,
 * and clears both at End.
 */
#include "panes/status_pane.h"

#include "panes/layout.h"
#include "records/support/text.h"

namespace {

void ShowStatus(unsigned line, std::string_view text)
{
    // A line below the pane is dropped rather than drawn over the frame.
    if (line >= static_cast<unsigned>(StatusArea.Height()))
        return;
    const int row = StatusArea.Top + static_cast<int>(line);
    // Blanked first, or the end of a longer old text would stay behind a shorter new one.
    fill_({row, StatusArea.Left, row, StatusArea.Right}, ' ', Colour::LightGrey);
    // The text starts one column in, hence one character less than the width.
    prints(row, StatusArea.Left + 1, Colour::White, ReplaceControls(text.substr(0, StatusArea.Width() - 1), ' '));
    videoupdate();
}

void ClearStatus()
{
    fill_(StatusArea, ' ', Colour::LightGrey);
    videoupdate();
}

} // namespace

void TPMStatus::Clear()
{
    ClearStatus();
}

void TPMStatus::ShowLine(unsigned line, std::string_view text)
{
    ShowStatus(line, text);
}

void TPMProgress::Begin()
{
    switch (Direction) {
    case TransferDirection::Receiving: return ShowStatus(0, Format("Receiving %s; %lu bytes", RecvName, RecvSize));
    case TransferDirection::Sending: return ShowStatus(0, Format("Sending %s; %lu bytes", SendName, SendSize));
    case TransferDirection::None: return ShowStatus(0, "");
    }
}

void TPMProgress::End()
{
    ClearStatus();
}

void TPMProgress::Update()
{
    switch (Direction) {
    case TransferDirection::Receiving: return ShowStatus(1, Format("%8lu %5u", RecvPos, RecvBlock));
    case TransferDirection::Sending: return ShowStatus(1, Format("%8lu %5u", SendPos, SendBlock));
    case TransferDirection::None: return ShowStatus(1, "");
    }
}
