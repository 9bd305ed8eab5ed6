/*
 * Interprets text with embedded control codes and sends the result to the terminal. ShowText or
 * ShowFile sets the text, and Run consumes it: ready data goes out unchanged, while control bytes
 * go to handlers that read their arguments from the same text. Handlers steer the loop by setting
 * StopDisplay or by replacing or repositioning the text, and NextFile names a file to follow. Text
 * and paging belong to one object; nested displays share the depth, last answer and answer file
 * through the terminal.
 */
#include "bbs/terminal/display.h"

#include "bbs/terminal/codes.h"
#include "bbs/terminal/display_file.h"
#include "bbs/terminal/display_values.h"
#include "records/support/log.h"

#include <utility>

namespace {

// Ends a file that links to itself, or starts a door whose "leaving" starts it again.
constexpr int MaxDisplayDepth = 16;

} // namespace

TDisplay::TDisplay(TEmbedded& terminal) : Terminal(terminal)
{
    // Counts the displays alive at once. ShowFile limits the number, and Run recognises the
    // outermost display by a depth of 1.
    ++Terminal.DisplayDepth;
}

TDisplay::~TDisplay()
{
    --Terminal.DisplayDepth;
}

void TDisplay::ShowText(TDisplayText text, std::optional<PromptColors> colors)
{
    Text = std::move(text);
    Prompt = colors;
    Run();
}

bool TDisplay::ShowFile(std::string_view name)
{
    // The depth includes this object, so a file at depth 16 is shown and one at depth 17 is
    // refused as if it were not found.
    if (Terminal.DisplayDepth > MaxDisplayDepth || !Open(name))
        return false;
    // A chained file runs in this same object and adds no depth. NextFile is emptied as it is
    // taken, so a file that names no successor leads to an empty name, which Open rejects, and the
    // loop ends.
    do {
        Run();
        Terminal.UnbufferBytes();
    } while (!StopDisplay && Open(std::exchange(NextFile, {})));
    return true;
}

bool TDisplay::Open(std::string_view name)
{
    // Nothing has changed yet when this fails, so the current text can go on.
    const auto source = OpenFile(name, Terminal);
    if (!source)
        return false;
    Terminal.Log.Write(":Display File %s", name);
    Text = TDisplayText(source->Contents, source->MecFile ? TDisplayText::Keywords::Yes : TDisplayText::Keywords::No);
    IsFile = true;
    AfterReturn = false;
    Prompt.reset();
    LineCount = NewPage;
    return true;
}

void TDisplay::Run()
{
    StopDisplay = Terminal.AbortSession();
    while (!StopDisplay) {
        // Data is taken ahead of the next code and bypasses ShowByte, so its bytes are not
        // interpreted.
        if (const auto data = Text.TakeData())
            Terminal.BufferBytes(*data);
        else if (const auto byte = Text.GetNextChar())
            ShowByte(*byte);
        else
            break;
    }
    // An inner display leaves the answer file open, so that the one that started it can go on
    // writing.
    if (Terminal.DisplayDepth == 1)
        CloseAnswerFile();
}

void TDisplay::ShowByte(uint8_t byte)
{
    if (byte < ' ') {
        ProcessControl(byte);
        // A handler may have waited for input, during which the call can end. The |= keeps a stop
        // that the handler itself asked for.
        StopDisplay |= Terminal.AbortSession();
    } else if (Prompt && (byte == '^' || byte == '~')) {
        ShowPromptCode(byte);
    } else {
        Terminal.BufferByte(byte);
    }
    // Updated after the byte is handled, so NewLine still sees whether the byte before the line
    // feed was a return.
    AfterReturn = byte == Code::Return;
}

void TDisplay::ShowPromptCode(uint8_t byte)
{
    // '~' shows the time remaining and "^^" a single '^'. A lone '^' switches colours: "^Q^uit"
    // shows the Q highlighted and the rest in the normal colour.
    if (byte == '~') {
        Terminal.OutString("%lu", Terminal.TimeRemain());
    } else if (Text.Accept('^')) {
        Terminal.BufferByte('^');
    } else {
        Hilighted = !Hilighted;
        Terminal.SetColor(Hilighted ? Prompt->Hilight : Prompt->Color);
    }
}

void TDisplay::NewLine()
{
    // A file with CR LF has already sent its return. A file with bare line feeds, or a text that
    // is no file, needs both.
    Terminal.BufferBytes(IsFile && AfterReturn ? "\n" : "\r\n");
    LineCount = Terminal.MoreQuestion(LineCount);
    StopDisplay = LineCount == PagingStopped;
}

void TDisplay::ProcessControl(uint8_t code)
{
    switch (code) {
    case Code::WaitForKey:
        if (Text.Accept(Code::WaitForKey))
            Terminal.PressEnter();
        else
            Terminal.Input(1, InputHotKey);
        break;
    case Code::MoreOn:
    case Code::MoreOff:
        Terminal.MoreOn = code == Code::MoreOn;
        LineCount = NewPage;
        break;
    case Code::ClearScreen:
        Terminal.ClearScreen();
        LineCount = NewPage;
        break;
    case Code::Bell:
    case Code::Backspace:
    case Code::Return:
    case Code::Escape: Terminal.BufferByte(code); break;
    case Code::LineFeed: NewLine(); break;
    case Code::Repeat: RepeatCharacter(); break;
    // Only a file ends here; in other text the byte is ignored.
    case Code::EndOfFile:
        if (IsFile)
            Text.End();
        break;
    case Code::CtrlF: ProcessControlF(); break;
    case Code::CtrlK: ShowValue(ValueFamily::CtrlK, Selector(), Terminal); break;
    case Code::CtrlO: ProcessControlO(); break;
    case Code::CtrlP: ProcessControlP(); break;
    case Code::CtrlR: ShowValue(ValueFamily::CtrlR, Selector(), Terminal); break;
    case Code::Avatar: ProcessControlV(); break;
    case Code::CtrlW: ProcessControlW(); break;
    }
}

void TDisplay::ProcessControlF()
{
    switch (const uint8_t code = Selector()) {
    case Ctrl('A'): Terminal.SendWithColors(NextQuotation(Terminal)); break;
    case Ctrl('G'):
        // Sends what is buffered first, so that the caller sees it during the pause and not after
        // it.
        Terminal.UnbufferBytes();
        Pause(OneSecond);
        break;
    // Makes AskLine repeat its question until the answer is not empty.
    case Ctrl('U'): Terminal.AnswersRequired = true; break;
    case Ctrl('V'): Terminal.AnswersRequired = false; break;
    default: ShowValue(ValueFamily::CtrlF, code, Terminal);
    }
}

void TDisplay::ProcessControlP()
{
    if (Selector() == 'L')
        Text.SkipLine();
}

void TDisplay::ProcessControlV()
{
    switch (Selector()) {
    case Code::Color: SetColor(); break;
    case Code::ClearToEnd: Terminal.ClrEol(); break;
    case Code::Locate: Locate(); break;
    case Code::RepeatSequence: RepeatSequence(); break;
    }
}

void TDisplay::ProcessControlW()
{
    switch (const uint8_t code = Selector()) {
    case Ctrl('F'):
    case 'G': ShowValue(ValueFamily::FileArea, Selector(), Terminal); break;
    case Ctrl('M'): ShowValue(ValueFamily::MessageArea, Selector(), Terminal); break;
    case 'j': ShowValue(ValueFamily::Line, Selector(), Terminal); break;
    // Inside a link this ends the link, and Link passes the flag on to the displays around it.
    // Outside a link it does nothing.
    case 'E': StopDisplay = ExitLinks = IsLink; break;
    case 'L': Link(Text.ReadWord()); break;
    case 'W': WriteAnswer(Format("  %s\n", Text.ReadWord())); break;
    case 'b':
        if (LeadingNumber(Text.ReadWord()) != Terminal.Line)
            Text.SkipLine();
        break;
    default: ShowValue(ValueFamily::CtrlW, code, Terminal);
    }
}

void TDisplay::SetColor()
{
    // A quoted attribute loses its top bit: 0x9E becomes 0x1E.
    const bool quoted = Text.Accept(Code::QuotedColor);
    if (const auto attribute = Text.GetNextChar())
        Terminal.SetColor(quoted ? *attribute & 0x7F : *attribute);
}

void TDisplay::Locate()
{
    const auto row = Text.GetNextChar();
    // A column can only be read if a row came before it. When the text ends early, the cursor
    // stays where it is.
    if (const auto column = Text.GetNextChar())
        Terminal.MoveCursor(*row, *column);
    LineCount = NewPage;
}

void TDisplay::RepeatCharacter()
{
    // The character comes before its count, so the two are read in separate statements. A text
    // that ends early gives a count of 0 and no output.
    const char character = static_cast<char>(Selector());
    Terminal.BufferBytes(std::string(Selector(), character));
}

void TDisplay::RepeatSequence()
{
    // The order is length, bytes, count: 2, 'a', 'b', 3 sends "ababab".
    std::string sequence(Selector(), '\0');
    for (char& byte : sequence)
        byte = static_cast<char>(Selector());
    for (int count = Selector(); count > 0; --count)
        Terminal.SendWithColors(sequence);
}

void TDisplay::Link(std::string_view name)
{
    if (ContainsNoCase(name, ".cmd"))
        return;
    // Restored afterwards, so that questions in the linked file do not affect what this display
    // tests or records.
    const char lastAnswer = Terminal.LastAnswer;
    TDisplay link(Terminal);
    link.IsLink = true;
    // The screen now stands where the link left it, so paging continues from the link's count.
    if (link.ShowFile(name))
        LineCount = link.LineCount;
    Terminal.LastAnswer = lastAnswer;
    StopDisplay = ExitLinks = link.ExitLinks;
}
