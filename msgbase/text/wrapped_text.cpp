/*
 * Keeps the text in one string and works out the rows from it. An edit changes Buffer and then
 * calls Wrap, which builds Rows anew from the start. Cursor is an offset into Buffer, and its row
 * and column are looked up in Rows, so Rows must match Buffer before the cursor is placed or moved
 * by rows.
 */
#include "msgbase/text/wrapped_text.h"

#include "records/support/text.h"

namespace {

constexpr size_t UsualCapacity = 32767, RoomToGrow = 10240;
// A blank before this column is indentation, and no place to break a row.
constexpr size_t FirstBreakColumn = 2;

constexpr size_t npos = std::string::npos;

} // namespace

// Capacity is worked out from Buffer, so Buffer must stay declared before it. A text of 40000
// characters may grow towards 50240.
TWrappedText::TWrappedText(const TextLines& lines, size_t width) :
    Width(width), Buffer(lines.empty() ? "\n" : JoinText(lines, "\n")),
    Capacity(Buffer.size() <= UsualCapacity ? UsualCapacity : Buffer.size() + RoomToGrow)
{
    Wrap();
}

TextLines TWrappedText::Lines() const
{
    TextLines lines;
    for (const std::string_view line : SplitFields(Buffer, '\n'))
        lines.Add(TrimRight(line, "\r"));
    return lines;
}

TWrappedText::Row TWrappedText::RowAt(size_t start) const
{
    const std::string_view taken = std::string_view(Buffer).substr(start, Width);
    if (const size_t end = taken.find('\n'); end != npos)
        return {start, start + end, start + end + 1};
    // A text that exactly fills its last row does not end here: it gets one more, empty row, where
    // the cursor can stand behind the last character.
    if (taken.size() < Width)
        return {start, Buffer.size(), npos};

    // With a width of 10, "hello world" breaks at the blank in column 5: the row is {0, 5, 6} and
    // "world" starts the next. A word that fills the row is cut at the width.
    size_t next = start + Width;
    if (const size_t blank = taken.rfind(' '); blank != npos && blank >= FirstBreakColumn)
        next = std::min(Buffer.find_first_not_of(' ', start + blank), Buffer.size());
    return {start, next - 1, next};
}

void TWrappedText::Wrap()
{
    Rows.clear();
    for (size_t start = 0; start != npos; start = Rows.back().Next)
        Rows.push_back(RowAt(start));
}

std::string_view TWrappedText::RowText(size_t row) const
{
    if (!HasText(row))
        return {};
    // Next is npos in the last row, and lies beyond the width where a break took several blanks.
    const size_t length = std::min(Rows[row].Next - Rows[row].Start, Width);
    return TrimRight(std::string_view(Buffer).substr(Rows[row].Start, length), "\n");
}

TWrappedText::Place TWrappedText::CursorPlace() const
{
    // A cursor at a row's Next belongs to the row after it. The last row's npos is above any
    // cursor, so a row is always found.
    const auto row = std::ranges::upper_bound(Rows, Cursor, {}, &Row::Next);
    // The blanks at a break may reach beyond the width.
    return {static_cast<size_t>(row - Rows.begin()), std::min(Cursor - row->Start, Width)};
}

size_t TWrappedText::TopShowingCursor(size_t top, size_t height) const
{
    const size_t row = CursorPlace().Row;
    // With the cursor in row 30 and a height of 20, the top may lie from 11 to 30: 0 becomes 11,
    // and 40 becomes 30.
    return std::clamp(top, row - std::min(row, height - 1), row);
}

void TWrappedText::SetCursor(Place place)
{
    const Row& row = Rows[std::min(place.Row, Rows.size() - 1)];
    Cursor = std::min(row.Start + place.Column, row.Last);
}

void TWrappedText::Left()
{
    if (Cursor > 0)
        --Cursor;
}

void TWrappedText::Right()
{
    if (Cursor < Buffer.size())
        ++Cursor;
}

void TWrappedText::RightWithinText()
{
    if (Cursor + 1 < Buffer.size())
        ++Cursor;
}

void TWrappedText::Up()
{
    if (const auto [row, column] = CursorPlace(); row > 0)
        SetCursor({row - 1, column});
}

void TWrappedText::Down()
{
    // The empty row behind a final line end has no text, so Down stops above it, though Right can
    // reach it.
    if (const auto [row, column] = CursorPlace(); HasText(row + 1))
        SetCursor({row + 1, column});
}

void TWrappedText::Home()
{
    Cursor = Rows[CursorPlace().Row].Start;
}

void TWrappedText::End()
{
    Cursor = Rows[CursorPlace().Row].Last;
}

void TWrappedText::Insert(char character)
{
    if (Buffer.size() + 1 >= Capacity)
        return;
    Buffer.insert(Cursor++, 1, character);
    Wrap();
}

void TWrappedText::Backspace()
{
    if (Cursor == 0)
        return;
    Left();
    Delete();
}

void TWrappedText::Delete()
{
    // Behind the last character this erases nothing.
    Buffer.erase(Cursor, 1);
    Wrap();
}

void TWrappedText::DeleteRow()
{
    const Place place = CursorPlace();
    if (!HasText(place.Row))
        return;
    const Row row = Rows[place.Row];
    // The last row with text leaves a line end in its place, so the buffer does not become empty.
    Buffer.replace(row.Start, row.Next - row.Start, HasText(place.Row + 1) ? "" : "\n");
    Wrap();
    // Only after Wrap, as the place now names the row that moved up, and the old offset may lie
    // beyond the text.
    SetCursor(place);
}
