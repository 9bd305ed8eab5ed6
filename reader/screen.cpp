/*
 * Draws the fixed parts of the reader's screen and the header box, text rows, clock and windows
 * that change on it. DisplayScreen comes first, since the other functions refill just their own
 * places and leave the frame and labels alone. Values are padded or their rows blanked before
 * writing, so nothing of a longer earlier text remains. The message boxes share one look, and the
 * area and message lists share one window class.
 */
#include "reader/screen.h"

#include "console/widgets/message_box.h"
#include "msgbase/own_lines.h"
#include "records/support/product.h"
#include "records/support/text.h"
#include "window/controls/pick_list.h"
#include "window/keyboard/keyboard.h"
#include "window/output.h"

namespace {

// The order is top, left, bottom, right. The header's four rows, 2 to 5, lie between the edges at
// 1 and 6.
constexpr Rect HeaderFrame{1, 0, 6, 79};
constexpr int CountRow = 2, FromRow = 3, ToRow = 4, SubjectRow = 5, ClockRow = 24;
// The widths in DisplayParty depend on these columns: 30 characters of name fill 10 to 39, 16 of
// address fill 41 to 56, and 20 of date fill 59 to 78, just inside the frame's edge at 79.
constexpr int ValueColumn = 10, AddressColumn = 41, DateColumn = 59;
// Both are the column after the last character, as PrintEndingAt expects.
constexpr int VersionEnd = 78, ClockEnd = 79;

constexpr std::pair<int, std::string_view> Labels[] = {
    {CountRow, "    Msg:"},
    {FromRow, "   From:"},
    {ToRow, "     To:"},
    {SubjectRow, "Subject:"},
};

constexpr Rect HelpFrame{4, 14, 22, 76};
constexpr std::string_view HelpLines[] = {
    "A, Alt-A        Change message area",
    "E, Alt-E, Ins   Write new message",
    "L, Alt-L        List messages",
    "R, Alt-R        Reply to current message",
    "Q, Alt-Q        Reply to current message (quoted)",
    "V, Alt-V        Show/hide kludge lines",
    "W, Alt-W        Write current message to disk (READER.OUT)",
    "X, Alt-X        Exit",
    "Right           Next message",
    "Left            Previous message",
    "End             Display last part of current message",
    "Home            Display first part of current message",
    "Down            Scroll message display",
    "Up              Scroll message display",
    "PgDn            Display next page of message",
    "PgUp            Display previous page of message",
};

constexpr MessageBoxLook BoxLook{.Title = MessageBoxColour, .OkColumn = 6};
// The list starts two rows below the frame's top, which leaves row 5 for the heading.
constexpr Rect ListFrame{4, 2, 22, 76}, ListArea{6, 3, 21, 75};

void PrintEndingAt(int row, int end, TextAttribute colour, std::string_view text)
{
    // For example, the ten characters of " 13:05:09 " with an end of 79 start in column 69 and
    // finish in 78.
    prints(row, end - static_cast<int>(text.size()), colour, text);
}

void DisplayParty(const HeaderBox& box, int row, std::string_view name, std::string_view address, const MDATE& date)
{
    // Without a HighlightedName no party stands out; otherwise case makes no difference.
    const bool highlighted = box.HighlightedName && EqualsNoCase(name, *box.HighlightedName);
    prints(row, ValueColumn, highlighted ? Colour::White : Colour::LightGrey, Format("%-30.30s", name));
    prints(row, AddressColumn, Colour::LightGrey, Format("%-16.16s", address));
    // An undated box still prints 20 blanks here, which wipe out the date of the message before.
    prints(row, DateColumn, Colour::LightGrey, Format("%-20.20s", box.Dated ? DateText(date) : ""));
}

} // namespace

void DisplayScreen(const TConfig& config)
{
    hidecur();
    wopen(WholeScreen, BoxType::None, Colour::LightGrey, Colour::LightGrey);
    prints(0, 1, Colour::LightGreen, OwnAddressText(config));
    PrintEndingAt(0, VersionEnd, Colour::LightGreen, Format("%s Mail Reader v%s", ProductName, ProductVersion));

    box_(HeaderFrame, BoxType::Single, Colour::LightGrey);
    for (const auto& [row, label] : Labels)
        prints(row, 1, Colour::Yellow, label);
    whline(ClockRow, 0, ScreenColumns, BoxType::Single, Colour::LightGrey);
}

void DisplayAreaTitle(std::string_view title)
{
    // Redraws the top edge between the corners, so that a shorter title leaves nothing of a longer
    // one.
    fill_({HeaderFrame.Top, 1, HeaderFrame.Top, HeaderFrame.Right - 1}, CharactersOf(BoxType::Single).Top,
          Colour::LightGrey);
    // At most 70 characters and two blanks are written, columns 1 to 72, so the right corner stays
    // whole.
    prints(HeaderFrame.Top, 1, Colour::LightCyan, Format(" %.70s ", title));
}

void DisplayClock(time_t now)
{
    const MDATE date = MDATE::FromTime(now);
    prints(ClockRow, 1, Colour::LightCyan, Format(" %02d %s %04d ", date.Day, date.MonthName(), date.Year));
    PrintEndingAt(ClockRow, ClockEnd, Colour::LightCyan,
                  Format(" %02d:%02d:%02d ", date.Hour, date.Minute, date.Second));
}

void DisplayTextRow(int row, TextAttribute colour, std::string_view text)
{
    // Callers count from the top of the text area: row 0 is screen row 7, and row 16 is the last,
    // 23.
    row += TextArea.Top;
    // The blanking is always in the plain colour, so a coloured line colours no more than its own
    // characters.
    fill_({row, TextArea.Left, row, TextArea.Right}, ' ', TextColour::Plain);
    prints(row, TextArea.Left, colour, text.substr(0, TextArea.Width()));
}

std::string DateText(const MDATE& date)
{
    // The hour is padded with a blank, not a zero, so 9 o'clock gives " 9:05:09" and the text
    // keeps its 20 characters.
    return Format("%02d %s %d %2d:%02d:%02d", date.Day, date.MonthName(), date.Year, date.Hour, date.Minute,
                  date.Second);
}

void DisplayHeader(const HeaderBox& box)
{
    const MessageHeader& header = box.Header;
    prints(CountRow, ValueColumn, Colour::LightGrey, Format("%-69s", box.Count));
    // The sender's row carries the date of writing and the receiver's row the date of arrival.
    DisplayParty(box, FromRow, header.From, header.FromAddress, header.Written);
    DisplayParty(box, ToRow, header.To, header.ToAddress, header.Arrived);
    prints(SubjectRow, ValueColumn, Colour::LightGrey, Format("%-69.69s", header.Subject));
}

bool Confirm(std::string_view title)
{
    return MessageBox(title, "Are you really sure ?", BoxLook);
}

void DisplayError(std::string_view text)
{
    MessageBox(" Error ", text, BoxLook);
}

void DisplayHelp()
{
    // The window has to live until the key has been read, so it is a named local and not a
    // temporary.
    const DialogWindow window(" Help ", HelpFrame, {Colour::Yellow, Colour::Yellow, BoxType::Single});
    prints(HelpFrame.Bottom, HelpFrame.Left + 2, Colour::Yellow, " Press any key to close ");
    for (int row = 0; const std::string_view line : HelpLines)
        wprints(row++, 1, Colour::LightGrey, line);
    // The key that closes the help is consumed here and does nothing else.
    getxch();
}

ListWindow::ListWindow(std::string_view title, std::string_view heading) :
    Window(title, ListFrame, {Colour::LightCyan, Colour::LightCyan, BoxType::Single})
{
    wprints(0, 0, Colour::Yellow, heading);
    // CMessageListDlg makes its window before it reads the base, so the heading is brought to the
    // screen now and not after a long read.
    videoupdate();
}

std::optional<size_t> ListWindow::Pick(std::vector<std::string> lines, size_t initial) const
{
    // The numbers of a large base overflow their columns, and one line too wide would keep the list shut.
    return PickPaddedLine(ListArea, Colour::LightGrey, Colour::White | Colour::OnBlue, std::move(lines), initial);
}
