/*
 * Writes new messages and changes stored ones, and leaves the storing to the Save of a derived
 * class. Compose chooses between the line editor, the operator's external editor and the built-in
 * full-screen one; Modify loads a message and continues it in the line editor. Both return true
 * only when Menu is to follow. Text to quote is handed over beforehand with OfferForQuoting and
 * copied in by line numbers from the menu.
 */
#include "bbs/editors/letter_editor.h"

#include "bbs/editors/external_editor.h"
#include "bbs/editors/full_screen.h"
#include "bbs/messages/message_view.h"
#include "bbs/messages/reading.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

namespace {

constexpr size_t MaxLineNumberLength = 15;

// The first letter is the key. Four entries fill a row of the screen.
constexpr std::string_view MenuEntries[] = {
    "Ssave message       ",
    "Abort message       ",
    "List message        ",
    "Edit line           ",
    "Insert line         ",
    "Delete line         ",
    "Quote message       ",
    "Continue            ",
    "To                  ",
    "Jsubject            ",
    "?help",
};

} // namespace

TLetterEditor::TLetterEditor(const BbsContext& context, std::string_view areaDisplay, std::string_view helpFile) :
    TEditor(context, context.User.ScreenWidth), UseFullScreen(User.FullScreenEditor == 1 && Embedded.HasCursor()),
    From(User.Name), AreaDisplay(areaDisplay), HelpFile(helpFile)
{
}

std::optional<TLetterEditor::Source> TLetterEditor::ReadSource(TMsgBase& base, uint32_t number, int width,
                                                               OriginLine origin) const
{
    // An origin line that is broken for quoting no longer gives its address.
    if (!LoadReadable(base, number, User))
        return std::nullopt;
    // Taken before the message is read again below. The "From: " value is made a string of its
    // own, so that it does not depend on base.Text staying as it is.
    Source source{
        WithAddressKludges(base.Header(), base.Text, origin), {}, std::string(KludgeValue(base.Text, "From: "))};

    // This read breaks the lines to the width wanted, and the right to read is then tested on what
    // base holds after it.
    if (!base.Read(number, source.Text, width) || !ReaderOf(User).MayRead(base))
        return std::nullopt;
    // Control lines can go now, since the addresses and the "From: " value were taken from them
    // above.
    source.Text.RemoveIf(IsControlLine);
    return source;
}

// Takes the first letter and the one behind the first blank: "New User" gives "NU", "sysop" gives
// "S", and "One Two Three" gives "OT". An empty name gives an empty result.
std::string TLetterEditor::Initials() const
{
    const size_t blank = To.find(' ');
    return strupr(To.substr(0, 1) + (blank != std::string::npos ? To.substr(blank + 1, 1) : ""));
}

void TLetterEditor::OfferForQuoting(const TextLines& lines, std::string_view prefix)
{
    // Works on a copy, so the caller's lines stay without the prefix. Empty lines get it too.
    Quotable = lines;
    for (std::string& line : Quotable)
        line.insert(0, prefix);
}

void TLetterEditor::PrintField(std::string_view label, std::string_view value)
{
    Embedded.BufferedPrintf(IN_CYAN "%7s: " IN_YELLOW "%s\n", label, value);
}

std::string TLetterEditor::AskField(std::string_view label, size_t length, unsigned flags)
{
    Embedded.BufferedPrintf(IN_CYAN "%7s: " IN_YELLOW, label);
    return Embedded.Input(length, flags);
}

void TLetterEditor::PrintAborted()
{
    Embedded.Printf("\n" IN_LIGHT_RED "Message aborted!\n");
}

bool TLetterEditor::Compose()
{
    Clear();
    if (Embedded.AbortSession())
        return false;
    if (!UseFullScreen)
        return TypeText("message");

    // Nothing comes back when the caller quits, when the call ends, and also when an external
    // editor leaves its file unchanged; all of these count as an aborted message.
    if (std::optional<TextLines> edited = EditOnScreen()) {
        Text = std::move(*edited);
        Save();
    } else {
        PrintAborted();
    }
    return false;
}

// Uses the line editor even for callers who prefer the full screen. False means that no menu
// follows, either because there was no text to change or because the text has been saved already.
bool TLetterEditor::Modify(TMsgBase& base, uint32_t number)
{
    const std::optional<Source> source = ReadSource(base, number, ScreenTextWidth);
    if (!source || source->Text.empty())
        return false;
    To = source->Header.To;
    Subject = source->Header.Subject;
    Text = source->Text;
    // Entry inserts behind the current line, so this makes it continue at the end of the old text.
    Text.Last();
    return TypeText("message");
}

std::optional<TextLines> TLetterEditor::EditOnScreen()
{
    // The object lives until Run has returned and holds the editor's lock for that long. When
    // another line has the editor, the built-in one takes over.
    if (TExternalEditor external(*this); external.IsAvailable())
        return external.Run({From, To, Subject, AreaDisplay}, Text);

    // Fetched once, so that the number stays the same each time the header is redrawn during
    // editing.
    const uint32_t position = NextPosition();
    return TFullScreenEditor(Embedded, Text, [&] { DisplayScreen(position); }).Run();
}

void TLetterEditor::DisplayScreen(uint32_t position)
{
    // The new message would be the last one, so its number and the total are the same, for example
    // 12 and 12.
    const CodedText number(Format(Language.Text(TextId::MessageNumber).Bytes(), position, position));
    // The title bar and the four texts below must fill five rows. The full-screen editor prints
    // its separator right behind them, but later addresses it as row 6.
    PrintTitleBar(*this, AreaDisplay);
    Embedded.BufferedPrintf(Language.Text(TextId::MessageFlags), number, "");
    Embedded.BufferedPrintf(Language.Text(TextId::MessageFrom), From, Address, HeaderDate(Language, Date));
    Embedded.BufferedPrintf(Language.Text(TextId::MessageTo), To, ToAddress, "");
    Embedded.BufferedPrintf(Language.Text(TextId::MessageSubject), Subject);
}

void TLetterEditor::Menu()
{
    do
        PrintMenu();
    while (ObeyMenuKey(Embedded.InputKey(InputHotKey)) && !Embedded.AbortSession());
}

void TLetterEditor::PrintMenu()
{
    // The operator's own menu file replaces the built-in list, but the keys remain those of
    // ObeyMenuKey.
    if (Embedded.DisplayFile("editmenu"))
        return;
    Embedded.BufferedPrintf("\n" IN_YELLOW "EDIT (%lu mins):\n", Embedded.TimeRemain());
    for (const std::string_view entry : MenuEntries)
        Embedded.BufferedPrintf(IN_YELLOW "%s" IN_GREY "%s", entry.substr(0, 1), entry.substr(1));
    Embedded.BufferedPrintf("\n" IN_WHITE "Select: ");
}

bool TLetterEditor::ObeyMenuKey(char key)
{
    switch (key) {
    case 'S': Save(); return false;
    case 'A': return !ThrowAway();
    // After /OK the menu comes back; after /SAVE the text has been saved and the menu is over.
    case 'C': return SaveUnless(AppendText());
    case 'L': ListText(); break;
    case 'E': RetypeLine(); break;
    case 'I': InsertLines(); break;
    case 'D': DeleteLine(); break;
    case 'Q': QuoteText(); break;
    case 'J': InputSubject(); break;
    case '?':
        if (!HelpFile.empty())
            Embedded.DisplayFile(HelpFile);
        break;
    }
    return true;
}

bool TLetterEditor::ThrowAway()
{
    if (Embedded.Ask("\n" IN_WHITE "Throw message away ", Answer::No) != Answer::Yes)
        return false;
    PrintAborted();
    Log.Write(":Message aborted");
    return true;
}

void TLetterEditor::QuoteText()
{
    if (Quotable.empty())
        return;

    std::string answer;
    // The question mark lists the lines with their numbers and asks again; an empty answer gives
    // up quoting.
    for (;;) {
        Embedded.BufferedPrintf("\n" IN_LIGHT_CYAN "Start quoting from line number (or ? displays message): ");
        answer = Embedded.Input(MaxLineNumberLength);
        if (answer != "?")
            break;
        ListLines(Quotable);
    }
    if (answer.empty())
        return;
    Embedded.BufferedPrintf(IN_LIGHT_CYAN "End quoting at line number: ");
    const uint32_t first = NumberIn(answer), last = NumberIn(Embedded.Input(MaxLineNumberLength));

    uint32_t number = 0;
    for (const std::string& line : Quotable) {
        if (++number >= first && number <= last)
            Text.Add(line);
    }
}

// Both times are the one Date that the header on the screen shows. The addresses are not filled in
// here.
MessageHeader TLetterEditor::NewHeader() const
{
    MessageHeader header;
    header.Local = true;
    header.From = From;
    header.To = To;
    header.Subject = Subject;
    header.Written = header.Arrived = Date;
    return header;
}

// Tells the operator through the log as well as the caller, and leaves Text untouched.
void TLetterEditor::ReportNotStored(std::string_view baseName)
{
    Log.Write("!Can't write the message to %s", baseName);
    Embedded.Printf("\n" IN_LIGHT_RED "Sorry, your message could not be written to %s.\n" LINGER, baseName);
}
