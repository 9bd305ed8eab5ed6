#include "window/controls/input_field.h"

#include "records/support/text.h"
#include "window/output.h"
#include "window/string_helpers.h"

#include <algorithm>
#include <utility>

namespace {

// A rule holds at a position when either its picture letter or the field's type asks for it.
bool Asks(const InputField& field, size_t position, char letter, FieldType type)
{
    return field.Layout.Positions[position].Letter == letter || field.Type == type;
}

bool IsSecret(const InputField& field, size_t position)
{
    return Asks(field, position, 'P', FieldType::Password);
}

std::string WithoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

} // namespace

int InputField::Closest(int column) const
{
    return std::clamp(column, Column, Column + static_cast<int>(Layout.Blank.size()) - 1);
}

size_t InputField::PositionAtOrAfter(int column) const
{
    size_t position = 0;
    while (position < Last() && ColumnOf(position) < column)
        ++position;
    return position;
}

size_t InputField::EndOfText(size_t cursor) const
{
    const size_t end = SkipBack(Text.size(), Over::Blanks);
    return end == 0 || end == cursor ? Last() : std::min(end, Last());
}

size_t InputField::SkipForward(size_t position, Over what) const
{
    while (position < Text.size() && (Text[position] == ' ') == (what == Over::Blanks))
        ++position;
    return position;
}

size_t InputField::SkipBack(size_t position, Over what) const
{
    while (position > 0 && (Text[position - 1] == ' ') == (what == Over::Blanks))
        --position;
    return position;
}

void InputField::Blank(size_t from, size_t to)
{
    for (size_t position = from; position < std::min(to, Text.size()); ++position)
        Text[position] = ' ';
}

void InputField::Revert()
{
    Text = *Buffer;
    strsetsz(Text, Layout.Positions.size());
}

std::optional<char> InputField::Admit(size_t position, char typed) const
{
    if (cvaltype(typed, '*') != true)
        return std::nullopt;

    if (Asks(*this, position, 'M', FieldType::Mixed))
        typed = touplow(Text, position, typed);
    else if (Asks(*this, position, 'U', FieldType::Upper))
        typed = ToUpper(typed);
    else if (Asks(*this, position, 'L', FieldType::Lower))
        typed = ToLower(typed);
    return typed == ' ' || Layout.Positions[position].Accepts(typed) ? std::optional(typed) : std::nullopt;
}

std::optional<size_t> InputField::Check()
{
    Normalise();
    for (size_t position = 0; !strblank(Text) && position < Text.size(); ++position) {
        const bool padding = Type == FieldType::Decimal && Text[position] == ' ';
        if (!padding && !Layout.Positions[position].Accepts(Text[position]))
            return position;
    }

    const int error = Validate ? Validate(Text) : 0;
    if (error == 0)
        return std::nullopt;
    const auto position = static_cast<size_t>(error - 1);
    return position <= Last() ? position : 0;
}

void InputField::NormaliseInteger()
{
    const size_t length = Layout.IntegerLength;
    if (Type != FieldType::Decimal || length == 0)
        return;
    const std::string typed = WithoutBlanks(Text.substr(0, length));
    const std::string_view digits = TrimLeft(typed, "0");
    Text.replace(0, length, Format("%*s", length, digits.empty() ? "0" : digits));
}

void InputField::Normalise()
{
    if (Type != FieldType::Decimal)
        return;
    NormaliseInteger();
    const size_t size = Text.size();
    Text = Text.substr(0, Layout.IntegerLength) + WithoutBlanks(Text.substr(Layout.IntegerLength));
    Text.resize(size, '0');
}

void InputField::Draw(TextAttribute attribute) const
{
    for (int offset = 0; const char character : Layout.Blank)
        DrawCell(offset++, attribute, character);
    DrawFrom(0, attribute);
}

void InputField::DrawFrom(size_t first, TextAttribute attribute) const
{
    for (size_t position = first; position < Text.size(); ++position)
        DrawCell(Layout.Positions[position].Offset, attribute, IsSecret(*this, position) ? ' ' : Text[position]);
}

void InputField::DrawTyped(size_t position, TextAttribute attribute) const
{
    DrawCell(Layout.Positions[position].Offset, attribute, IsSecret(*this, position) ? '*' : Text[position]);
}

void InputField::ShowCursor(size_t position, TextAttribute attribute)
{
    const int offset = Layout.Positions[position].Offset;
    const int start = std::clamp(ViewStart, offset - ViewWidth + 1, offset);
    if (std::exchange(ViewStart, start) != start)
        Draw(attribute);
    wgotoxy(Row, ColumnOf(position) - ViewStart);
}

void InputField::DrawCell(int offset, TextAttribute attribute, char character) const
{
    if (offset >= ViewStart && offset - ViewStart < ViewWidth)
        wprintc(Row, Column + offset - ViewStart, attribute, character);
}
