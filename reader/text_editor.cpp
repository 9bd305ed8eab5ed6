/*
 * Edits a message in the text area by turning keys into calls on the wrapped text, which holds
 * both the rows and the cursor. Run draws before each key and asks before it saves or aborts;
 * storing the lines is left to its caller. Since the text belongs to the object, Run can be called
 * again after a failed save.
 */
#include "reader/text_editor.h"

#include "msgbase/text/address_lines.h"
#include "reader/screen.h"
#include "records/support/text.h"
#include "window/keyboard/keyboard.h"

namespace {

// A full row of 79 characters leaves the screen's last column for the cursor behind it.
constexpr size_t Width = 79, Height = TextArea.Height();
constexpr KeyCode CtrlY = 25;

constexpr std::pair<KeyCode, void (TWrappedText::*)()> EditingKeys[] = {
    {Key::Left, &TWrappedText::Left},
    {Key::Right, &TWrappedText::RightWithinText},
    {Key::Up, &TWrappedText::Up},
    {Key::Down, &TWrappedText::Down},
    {Key::Home, &TWrappedText::Home},
    {Key::End, &TWrappedText::End},
    {Key::Enter, &TWrappedText::NewLine},
    {Key::Backspace, &TWrappedText::Backspace},
    {Key::Rubout, &TWrappedText::Backspace},
    {Key::Delete, &TWrappedText::Delete},
    {CtrlY, &TWrappedText::DeleteRow},
};

TextAttribute ColourOf(std::string_view row)
{
    // The origin prefix counts even without the blanks at its end, so the colour appears while the
    // line is still being typed.
    if (row.starts_with("---") || row.starts_with(TrimRight(OriginPrefix)))
        return TextColour::Signature;
    if (row.find('>') != std::string_view::npos)
        return TextColour::Quote;
    return IsControlLine(row) ? TextColour::Control : TextColour::Plain;
}

} // namespace

TTextEditor::TTextEditor(const TextLines& lines) : Text(lines, Width) {}

bool TTextEditor::Run()
{
    while (!TerminalLost()) {
        Display();
        const KeyCode key = getxch();
        if (key == Key::Alt('s') && Confirm(" Save Message "))
            return true;
        if (key == Key::Esc && Confirm(" Abort Message "))
            break;
        // A question answered with no ends up here too, but neither of those keys is in
        // EditingKeys.
        Edit(key);
    }
    return false;
}

void TTextEditor::Edit(KeyCode key)
{
    // Control characters such as Ctrl-Y also fit in a byte, so they are kept out of the text and
    // looked up in the table. A key without an entry does nothing.
    if (key <= UINT8_MAX && !IsControl(CharacterOf(key)))
        return Text.Insert(CharacterOf(key));
    for (const auto& [bound, action] : EditingKeys) {
        if (bound == key)
            (Text.*action)();
    }
}

void TTextEditor::Display()
{
    // Top has to follow the cursor before anything is drawn, because the cursor's screen row is
    // worked out below as its row less Top, both unsigned.
    Top = Text.TopShowingCursor(Top, Height);
    for (size_t row = 0; row < Height; ++row) {
        const std::string_view text = Text.RowText(Top + row);
        DisplayTextRow(static_cast<int>(row), ColourOf(text), text);
    }
    const auto [row, column] = Text.CursorPlace();
    gotoxy_(TextArea.Top + static_cast<int>(row - Top), TextArea.Left + static_cast<int>(column));
}
