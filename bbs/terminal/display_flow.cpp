// The ^O codes of the display language: questionnaires, and what decides where a display goes on.

#include "bbs/terminal/display.h"

#include "bbs/terminal/codes.h"
#include "records/caller/language.h"
#include "records/support/log.h"
#include "records/support/path.h"
#include "records/users/user_base.h"

namespace {

constexpr size_t MaxAnswerLength = 63;
// Stands in a list of keys for the 0 that InputKey can return.
constexpr char EnterChoice = '|';

} // namespace

void TDisplay::ProcessControlO()
{
    switch (Selector()) {
    case 'C': Terminal.RunExternal(Text.ReadWord()); break;
    // Without cursor control, everything up to and including the matching ^O e is skipped.
    case 'E':
        if (!Terminal.HasCursor())
            Text.SkipPast(Code::CtrlO, 'e');
        break;
    // Only noted here: the file is shown once the current text has ended, and a later F replaces
    // the name.
    case 'F': NextFile = Text.ReadWord(); break;
    case 'G':
        if (!Terminal.Rip)
            Text.SkipPast(Code::CtrlO, 'I');
        break;
    case 'L': LoadLanguage(Text.ReadWord()); break;
    case 'M':
        WriteAnswer(Format("  %s: %c\n", Text.ReadWord(), Terminal.LastAnswer ? Terminal.LastAnswer : ' '));
        break;
    case 'N': AskLine(Text.ReadWord()); break;
    case 'O': OpenAnswerFile(Text.ReadWord()); break;
    case 'P': WriteAnswer(Format("* %s\t%s\t\t\n", Terminal.Caller.Name, Terminal.Caller.City)); break;
    // Ends this display and the files it would chain to. ExitLinks stays unset, so a display that
    // linked here goes on.
    case 'Q': StopDisplay = true; break;
    case 'R': AskChoice(strupr(Text.ReadWord())); break;
    case 'S': ContinueIn(Text.ReadWord()); break;
    case 'T': Jump(0); break;
    case 'U':
        // The rest of the line is shown only if the last answer was this letter, in either case.
        if (ToUpper(static_cast<char>(Selector())) != Terminal.LastAnswer)
            Text.SkipLine();
        break;
    case 'V': Jump(ReadDigits()); break;
    }
}

void TDisplay::ContinueIn(std::string_view name)
{
    // Replaces the current text and does not come back, unlike Link. A missing file leaves an
    // empty text, which ends the run, while an empty name is ignored and the current text goes on.
    if (!name.empty() && !Open(name))
        Text = TDisplayText();
}

void TDisplay::Jump(size_t offset)
{
    // Offsets apply to files only; in a menu or other text the code has no effect.
    if (IsFile)
        Text.Seek(offset);
}

size_t TDisplay::ReadDigits()
{
    std::string digits;
    // Peeks before taking, so the first byte that is no digit stays in the text and is shown or
    // interpreted.
    while (IsDigit(static_cast<char>(Text.PeekNextChar().value_or(0))))
        digits += static_cast<char>(Selector());
    return LeadingNumber(digits);
}

void TDisplay::LoadLanguage(std::string_view name)
{
    // When loading fails, the search path for display files stays as it was.
    if (Terminal.Language.Load(name))
        Terminal.LanguageTextPath = Terminal.Language.TextFiles;
}

void TDisplay::OpenAnswerFile(std::string_view name)
{
    // Append keeps the answers that are already in the file.
    if (Terminal.AnswerFile.Open(AdjustPath(name), OpenMode::Append))
        Terminal.Log.Write("+Answer file %s opened", name);
    else
        Terminal.Log.Write("!Failed to open answer file %s", name);
}

void TDisplay::CloseAnswerFile()
{
    if (!Terminal.AnswerFile)
        return;
    Terminal.AnswerFile.Close();
    Terminal.Log.Write(":Answer file closed");
}

void TDisplay::WriteAnswer(std::string_view line)
{
    // With no answer file open the line is dropped without a log entry.
    if (Terminal.AnswerFile && !Terminal.AnswerFile.Write(line))
        Terminal.Log.Write("!Failed to write answer file %s", Terminal.AnswerFile.Path());
}

void TDisplay::AskLine(std::string_view label)
{
    std::string answer;
    // An empty answer is repeated only while answers are required, and the end of the call stops
    // that too. An accepted empty answer is still written with its label.
    do
        answer = Terminal.Input(MaxAnswerLength);
    while (answer.empty() && Terminal.AnswersRequired && !Terminal.AbortSession());
    WriteAnswer(Format("  %s: %s\n", label, answer));
}

void TDisplay::AskChoice(std::string_view keys)
{
    // Other keys are ignored until one from the list is typed. If the call ends first, LastAnswer
    // keeps its earlier value.
    while (!Terminal.AbortSession()) {
        const char typed = Terminal.InputKey();
        const char key = typed ? typed : EnterChoice;
        if (keys.find(key) != std::string_view::npos) {
            Terminal.LastAnswer = key;
            Terminal.Echo("\r\n");
            return;
        }
        // A 0 from InputKey has put no character on the screen, so there is nothing to rub out.
        if (typed)
            Terminal.RubOut();
    }
}
