/*
 * Implements numbered line entry with word wrap, and the commands that work on a single line. Text
 * has a current line, and everything turns on it: entry inserts behind it, and the commands first
 * have ChooseLine move it to the number the caller gives. InputText tells by its result how entry
 * ended, and SaveUnless turns that into a call of the derived class's Save. Carry links one call
 * of GetString to the next.
 */
#include "bbs/editors/editor.h"

#include "bbs/messages/reading.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/keys.h"
#include "bbs/terminal/paged_list.h"

#include <utility>

namespace {

constexpr size_t DefaultWidth = 79, MinWidth = 20, MaxWidth = 137, Margin = 10;
constexpr size_t ShortAnswer = 9, LongAnswer = 19;

#define TYPED(word) "'" IN_LIGHT_CYAN word IN_LIGHT_GREEN "'"

const CodedText SaveHint = "(Or, type " TYPED("/SAVE") " to save and proceed, without editing).\n\n";
constexpr char BeginText[] =
    "\n" IN_LIGHT_GREEN "Type your %s now. When done, type " TYPED("/OK") " on a line by itself.\n%s";
constexpr char ContinueText[] =
    "\n" IN_LIGHT_GREEN "Continue entering text. Type " TYPED("/OK") " on a line by itself when you are\ndone. %s";
constexpr char CurrentLineTitle[] = "The current line reads";

} // namespace

// A width of 0 stands for 79 and gives lines of 69 characters. 80 gives 70, 10 is raised to 20 and
// gives 10, and 200 is cut to 137 and gives 127.
TEditor::TEditor(const BbsContext& context, size_t width) :
    BbsContext(context), LineLength(std::clamp(width != 0 ? width : DefaultWidth, MinWidth, MaxWidth) - Margin)
{
}

bool TEditor::TypeText(std::string_view what)
{
    Embedded.BufferedPrintf(BeginText, what, SaveHint);
    PrintRuler();
    return SaveUnless(InputText());
}

bool TEditor::SaveUnless(bool endedWithOk)
{
    if (!endedWithOk)
        Save();
    return endedWithOk;
}

bool TEditor::InputText()
{
    for (size_t number = Text.Position() + 1;;) {
        Embedded.BufferedPrintf("%3u: ", number);
        const std::string line = GetString();
        if (EqualsNoCase(line, "/OK"))
            return true;
        // An empty line is ordinary text as long as the call lasts. If the call ends in the middle
        // of a line, that part is still inserted, and the empty line read next ends entry.
        if (EqualsNoCase(line, "/SAVE") || (line.empty() && Embedded.AbortSession()))
            return false;

        if (line == "/?") {
            Embedded.BufferedPrintf(ContinueText, SaveHint);
        } else {
            Text.Insert(line);
            ++number;
        }
    }
}

std::string TEditor::GetString()
{
    // The carried word was rubbed out on the line before, so it is shown again here, and Carry is
    // emptied so that it is used once.
    std::string line = std::exchange(Carry, {});
    Embedded.BufferedPrintf("%s", line);
    while (line.size() < LineLength) {
        const Key key = ReadKeyOrSequence(Embedded);
        if (key == Key::CallOver || key == Key::Enter)
            break;
        if ((key == Key::Backspace || key == Key::RubOut) && !line.empty()) {
            line.pop_back();
            Embedded.RubOut();
        } else if (IsCharacter(key)) {
            line += static_cast<char>(key);
            Embedded.Putch(line.back());
        }
    }
    // Only a line that filled up is wrapped; one ended earlier with Enter stays as typed.
    if (line.size() == LineLength)
        CarryLastWord(line);
    Embedded.Printf("\n");
    return line;
}

void TEditor::CarryLastWord(std::string& line)
{
    // With ten characters, "hello worl" is cut to "hello" and "worl" is carried; the blank between
    // them goes too. A line that ends in a blank, has none, or has its last one at the very start
    // is left whole, the latter because nothing would remain of it.
    const size_t blank = line.rfind(' ');
    if (line.back() == ' ' || blank == 0 || blank == std::string::npos)
        return;
    Carry = line.substr(blank + 1);
    for (; line.size() > blank; line.pop_back())
        Embedded.RubOut();
}

void TEditor::PrintRuler()
{
    // Four blanks and the corner are as wide as the prompt "  1: ", so the rule begins above the
    // first character typed.
    Embedded.BufferedPrintf("    \xda" RULE("%c") "\xbf\n", LineLength);
}

bool TEditor::AppendText()
{
    Text.Last();
    return ContinueEntry();
}

bool TEditor::InsertLines()
{
    return ChooseLine("Insert after which line", LongAnswer) && ContinueEntry();
}

bool TEditor::ContinueEntry()
{
    Embedded.BufferedPrintf(ContinueText, SaveHint);
    PrintRuler();
    return InputText();
}

void TEditor::ChangeText()
{
    if (!ChooseLine("Change text in what line", LongAnswer))
        return;
    PrintCurrentLine(CurrentLineTitle);

    Embedded.BufferedPrintf("\n" IN_LIGHT_CYAN "Change what text?\n: ");
    const std::string oldText = Embedded.Input(LineLength);
    if (oldText.empty())
        return;
    Embedded.BufferedPrintf("\n" IN_LIGHT_CYAN "Enter new text now (just RETURN to delete)\n: ");
    const std::string newText = Embedded.Input(LineLength);
    // An empty new text is a valid answer that deletes the old one, so a call that has ended must
    // be told apart before the replacement.
    if (Embedded.AbortSession())
        return;

    strsrep(*Text.Value(), oldText, newText);
    PrintCurrentLine("New line now reads");
}

void TEditor::DeleteLine()
{
    if (!ChooseLine("Delete what line", ShortAnswer))
        return;
    PrintCurrentLine(CurrentLineTitle);

    // Starts as neither answer, so that the line is removed only on an explicit Y.
    char key = 0;
    while (key != 'Y' && key != 'N' && !Embedded.AbortSession()) {
        Embedded.BufferedPrintf("\n" IN_LIGHT_CYAN "Okay to delete this line (Y/N)? ");
        key = Embedded.InputKey(InputHotKey);
    }
    if (key == 'Y')
        Text.Remove();
}

void TEditor::RetypeLine()
{
    if (!ChooseLine("Retype what line", ShortAnswer))
        return;
    PrintCurrentLine(CurrentLineTitle);

    Embedded.BufferedPrintf("\n" IN_LIGHT_CYAN "Enter new line\n: ");
    // An empty answer keeps the old line.
    if (const std::string line = Embedded.Input(LineLength); !line.empty() && !Embedded.AbortSession())
        Text.Replace(line);
}

void TEditor::ListLines(const TextLines& lines)
{
    TPagedList list(Embedded, NewPage);
    size_t number = 0;
    Embedded.BufferedPrintf("\n");
    for (const std::string& line : lines) {
        Embedded.BufferedPrintf(IN_YELLOW "%3d: %s\n", ++number, line);
        if (!list.CountLine())
            break;
    }
}

// Makes the chosen line current.
bool TEditor::ChooseLine(const CodedText& question, size_t answerLength)
{
    for (;;) {
        Embedded.BufferedPrintf("\n" IN_LIGHT_CYAN "%s (1-%d)? ", question, Text.Elements());
        uint32_t number = NumberIn(Embedded.Input(answerLength));
        if (number == 0 || Embedded.AbortSession())
            return false;
        // Counts down as the search passes the lines: 3 reaches 0 at the third line, while 9 in a
        // text of five lines never does and the question is repeated. Zero is turned away above,
        // since the unsigned number would wrap.
        if (Text.Find([&](const std::string&) { return --number == 0; }))
            return true;
        Embedded.BufferedPrintf("\n" IN_LIGHT_MAGENTA "Sorry, that line number is out of range!\n");
    }
}

// Needs a current line, as its value is dereferenced; the commands here call ChooseLine first.
void TEditor::PrintCurrentLine(const CodedText& title)
{
    Embedded.BufferedPrintf("\n" IN_LIGHT_GREEN "%s:\n\n" IN_YELLOW "%3d: " IN_LIGHT_CYAN "%s\n", title,
                            Text.Position(), *Text.Value());
}
