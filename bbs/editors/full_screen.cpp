/*
 * Runs the full-screen editor as a loop of drawing, reading a key and obeying it until the state
 * is no longer Editing. TWrappedText holds the text and the cursor and does the editing; this code
 * maps keys to its methods and its rows to the screen. Display compares a checksum for each row of
 * the window with the one last sent, so whatever else overwrites the screen must be followed by
 * DisplayScreen, which resets them.
 */
#include "bbs/editors/full_screen.h"

#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/support/crc.h"

#include <utility>

namespace {

constexpr unsigned CommandColumn = 2;

constexpr Key CtrlKey(char letter)
{
    return KeyOf(Ctrl(letter));
}

// The second key of a command counts with and without Ctrl, and in either case.
bool IsLetterKey(Key key, char letter)
{
    return key == KeyOf(letter) || key == KeyOf(ToLower(letter)) || key == CtrlKey(letter);
}

// Keys that are not characters are looked up here; one without an entry does nothing. Several
// actions have both a cursor key and a Ctrl letter.
constexpr std::pair<Key, void (TWrappedText::*)()> EditingKeys[] = {
    {Key::Left, &TWrappedText::Left},
    {CtrlKey('S'), &TWrappedText::Left},
    {Key::Right, &TWrappedText::Right},
    {CtrlKey('D'), &TWrappedText::Right},
    {Key::Up, &TWrappedText::Up},
    {CtrlKey('E'), &TWrappedText::Up},
    {Key::Down, &TWrappedText::Down},
    {CtrlKey('X'), &TWrappedText::Down},
    {Key::Home, &TWrappedText::Home},
    {Key::End, &TWrappedText::End},
    {Key::Delete, &TWrappedText::Delete},
    {Key::RubOut, &TWrappedText::Delete},
    {Key::Backspace, &TWrappedText::Backspace},
    {CtrlKey('Y'), &TWrappedText::DeleteRow},
    {Key::Enter, &TWrappedText::NewLine},
};

} // namespace

TFullScreenEditor::TFullScreenEditor(TEmbedded& terminal, const TextLines& text, std::function<void()> printHeader) :
    Embedded(terminal), PrintHeader(std::move(printHeader)), Text(text, Width)
{
}

std::optional<TextLines> TFullScreenEditor::Run()
{
    DisplayScreen();
    while (Progress == State::Editing) {
        Display();
        std::optional<Key> key = ReadKeyOrSequence(Embedded);
        // Either command may hand back a key. After ^K an arrow still moves the cursor, while ^KD
        // leaves nothing to obey. A call that ends at the second key comes back as CallOver, and
        // Obey then quits.
        if (key == CtrlKey('K'))
            key = BlockCommand();
        if (key == CtrlKey('Q'))
            key = QuickCommand();
        if (key)
            Obey(*key);
    }
    Embedded.Printf("\f");
    return Progress == State::Saved ? std::optional(Text.Lines()) : std::nullopt;
}

void TFullScreenEditor::Obey(Key key)
{
    if (key == Key::CallOver)
        Progress = State::Quit;
    else if (key == CtrlKey('Z'))
        Progress = State::Saved;
    else if (key == CtrlKey('N'))
        ShowHelp("^N");
    else if (key == CtrlKey('L'))
        DisplayScreen();
    else
        Edit(key);
}

std::optional<Key> TFullScreenEditor::BlockCommand()
{
    ShowCommand("^K");
    std::optional<Key> unused;
    if (const Key key = ReadKeyOrSequence(Embedded); IsLetterKey(key, 'Q')) {
        ShowCommand("^KQ");
        Progress = State::Quit;
    } else if (IsLetterKey(key, 'D')) {
        ShowCommand("^KD");
        Progress = State::Saved;
    } else if (key == KeyOf('?')) {
        ShowHelp("^K?");
    } else {
        unused = key;
    }
    HideCommand();
    return unused;
}

// Translates rather than acts: ^QS becomes Home and ^QD becomes End. Another second key is
// returned as it is, so a letter typed after ^Q goes into the text.
Key TFullScreenEditor::QuickCommand()
{
    ShowCommand("^Q");
    Key key = ReadKeyOrSequence(Embedded);
    if (IsLetterKey(key, 'S')) {
        ShowCommand("^QS");
        key = Key::Home;
    } else if (IsLetterKey(key, 'D')) {
        ShowCommand("^QD");
        key = Key::End;
    }
    HideCommand();
    return key;
}

void TFullScreenEditor::Edit(Key key)
{
    if (IsCharacter(key))
        return Text.Insert(static_cast<char>(key));
    for (const auto& [bound, action] : EditingKeys) {
        if (bound == key)
            (Text.*action)();
    }
}

void TFullScreenEditor::ShowCommand(std::string_view keys)
{
    Embedded.PrintfAt(SeparatorRow, CommandColumn, IN_YELLOW_ON_BLUE " %s ", keys);
}

void TFullScreenEditor::HideCommand()
{
    Embedded.BufferedPrintfAt(SeparatorRow, CommandColumn, IN_CYAN_ON_BLUE RULE("\x06") IN_CYAN);
}

void TFullScreenEditor::ShowHelp(std::string_view keys)
{
    ShowCommand(keys);
    Embedded.DisplayFile("fshelp");
    // The help file has overwritten the window, so everything is drawn again.
    DisplayScreen();
}

// All but the text, which the next Display draws anew.
void TFullScreenEditor::DisplayScreen()
{
    constexpr std::string_view Hint = "Press Control-N for help";
    constexpr size_t Room = 77;

    PrintHeader();
    // The rule gets 77 - 24 = 53 for the present hint. A longer hint shortens it by as much, which
    // keeps the separator's width.
    Embedded.BufferedPrintf(IN_CYAN_ON_BLUE RULE("%c") " " IN_YELLOW_ON_BLUE "%s " IN_CYAN_ON_BLUE "\xc4" IN_CYAN,
                            Room - Hint.size(), Hint);
    // PrintHeader has cleared the screen, so the old checksums no longer tell what it shows. With
    // zeros here, the next Display sends every row whose checksum is not 0.
    RowCrc = {};
}

void TFullScreenEditor::Display()
{
    const auto [cursorRow, cursorColumn] = Text.CursorPlace();
    // Must be settled before the rows are drawn and the cursor is placed, because the subtraction
    // below is unsigned and needs a cursor row at or below the top one.
    FirstRow = Text.TopShowingCursor(FirstRow, Height);

    for (unsigned row = 0; row < Height; ++row) {
        const std::string_view text = Text.RowText(FirstRow + row);
        // Stores the new checksum and compares the old one in a single step. The row is cleared
        // before it is written, so that a shorter text leaves no tail of the old one.
        if (const uint32_t crc = StringCrc32(text); std::exchange(RowCrc[row], crc) != crc)
            Embedded.BufferedPrintfAt(Top + row, 1, CLEAR_TO_END "%s", text);
    }
    // With the window starting at text row 10, a cursor at row 12 and column 4 goes to screen row
    // 7 + 12 - 10 = 9 and column 5.
    Embedded.MoveCursor(Top + cursorRow - FirstRow, 1 + cursorColumn);
}
