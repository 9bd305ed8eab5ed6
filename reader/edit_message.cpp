/*
 * Takes a draft through the header dialog, then shows its header above an editor that stays open
 * until the text is stored or given up. The dialog writes straight into the draft, which then
 * supplies the displayed header, the starting text and the stored message.
 */
#include "reader/edit_message.h"

#include "console/widgets/dialog.h"
#include "reader/area.h"
#include "reader/screen.h"
#include "reader/text_editor.h"
#include "records/support/format.h"
#include "records/support/text.h"

namespace {

// A text field that drops the blanks in front, too.
FieldValue Trimmed(TextVariable text, size_t length)
{
    // The old setter is captured by copy before the new one replaces it, so each value goes
    // through Trim and then on to it.
    text.Set = [set = text.Set](std::string_view value) { set(Trim(value)); };
    return Text(text, length);
}

bool CMsgHeaderDlg(Draft& draft)
{
    MessageHeader& header = draft.Header;
    return RunDialog({
        .Title = " New Message ",
        .Frame = {7, 2, 14, 76},
        .Fields{
            {0, 1, "From", 11, Trimmed(header.From, 30)},
            {0, 42, "From Address", 57, Trimmed(header.FromAddress, 15)},
            {1, 1, "To", 11, Trimmed(draft.To, 30)},
            {1, 42, "To Address", 57, Trimmed(header.ToAddress, 15)},
            {2, 1, "Subject", 11, Trimmed(header.Subject, 61)},
        },
        .Buttons = OkCancel(4),
    });
}

void DisplayDraftHeader(const Draft& draft, uint32_t position)
{
    MessageHeader header = draft.Header;
    header.To = draft.To;
    DisplayHeader({.Count = Format("%lu of %lu", position, position), .Header = header});
}

} // namespace

void EditMessage(const TConfig& config, const ReaderArea& area, Draft draft)
{
    if (!CMsgHeaderDlg(draft))
        return;
    // The new message counts as the one after the last: a base of 12 shows "13 of 13".
    DisplayDraftHeader(draft, area.Msg->Number() + 1);

    // The editor holds the only copy of the text until the base has it.
    TTextEditor editor(draft.StartingText(config, area));
    // A failed save returns to the same editor with its text intact. When Run gives false, Store
    // isn't called.
    while (editor.Run() && !draft.Store(config, area, editor.Lines()))
        DisplayError("The message could not be saved");
}
