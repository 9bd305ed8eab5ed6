/*
 * Draws one-line fields and has them edited through the window library's input form.
 */
#include "console/widgets/text_field.h"

#include "console/widgets/look.h"
#include "records/support/text.h"
#include "window/controls/form.h"
#include "window/output.h"

void DisplayTextField(int row, int column, std::string_view text, TextFieldShape shape)
{
    std::string cells = shape.Shown == Echo::Masked ? std::string(text.size(), '*') : std::string(text);
    // Pads a short text and cuts a long one, on the screen only.
    cells.resize(shape.Width, ' ');
    wprints(row, column, DialogColour::Value, cells);
}

std::optional<std::string> ReadTextField(int row, int column, std::string_view text, TextFieldShape shape)
{
    std::string buffer(text);
    // One mark for each character that fits. With a length of 15 and a capacity of 31, a text of
    // 10 gets 15 marks and one of 20 gets 31.
    const std::string picture(text.size() > shape.Length ? std::max(text.size(), shape.Capacity) : shape.Length, '?');
    const FieldType type = shape.Shown == Echo::Masked ? FieldType::Password : FieldType::Plain;
    winpbeg(DialogColour::Value, DialogColour::Value, static_cast<int>(shape.Width));
    winpdef(row, column, buffer, picture, type, FieldMode::Replace);
    const WinError outcome = winpread();
    // Comes before the test, so that the cursor goes after Esc too.
    hidecur();
    if (outcome != WinError::None)
        return std::nullopt;
    return std::string(TrimRight(buffer, " "));
}

bool GetTextField(int row, int column, std::string& text, TextFieldShape shape)
{
    const auto typed = ReadTextField(row, column, text, shape);
    // Trailing blanks are no change, so a text stored with some keeps them when it is left alone.
    if (!typed || *typed == TrimRight(text, " "))
        return false;
    text = *typed;
    return true;
}
