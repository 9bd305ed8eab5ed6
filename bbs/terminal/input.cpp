// The terminal's keys, lines and standard questions.

#include "bbs/terminal/embedded.h"

#include "bbs/terminal/codes.h"
#include "comm/com.h"
#include "records/caller/language.h"

namespace {

// Input switches to this colour once a line is entered, so a function that wants to go on in its
// own colour has to save CurrentColor first, as AskForMore and PressEnter do.
constexpr uint8_t PlainColor = 7;

// A sequence's bytes come together, even over a slow modem; a caller who presses Esc and then types takes longer.
constexpr int64_t SequenceGap = OneSecond;
// Parameter bytes beyond this many are still read, or they would turn up as typed text, but they
// are dropped, so a long run of them can't make the string grow.
constexpr size_t KeptParameters = 16;
constexpr uint8_t OperatingSystemCommand = ']', DeviceControlString = 'P', StringTerminator = '\\';

// Of a '[' sequence: the parameter bytes, and the intermediate bytes that may stand between them and the final.
bool IsParameterByte(uint8_t byte)
{
    return byte >= 0x20 && byte <= 0x3F;
}

bool IsFinalByte(uint8_t byte)
{
    return byte >= 0x40 && byte <= 0x7E;
}

bool IsPrintable(uint8_t byte)
{
    return byte >= ' ' && byte < Code::Delete;
}

// `key` has to be in upper case already, as InputKey returns it. The first letter of a language's
// text is its key: a text "Quit" answers to Q. An empty text matches nothing, and neither does 0,
// which stands for Enter.
bool IsKey(char key, const CodedText& text)
{
    return key != 0 && !text.empty() && key == ToUpper(text.Bytes().front());
}

TextId ChoicesText(Answer byDefault, Help help)
{
    if (byDefault == Answer::Yes)
        return help == Help::Offered ? TextId::DefYesNoHelp : TextId::DefYesNo;
    return help == Help::Offered ? TextId::YesDefNoHelp : TextId::YesDefNo;
}

// Enter arrives as 0 and takes the default. The help key counts only where help is offered;
// otherwise it gives nullopt like any unknown key, and GetAnswer waits for another.
std::optional<Answer> AnswerOf(char key, Answer byDefault, Help help, const TLanguage& language)
{
    if (key == 0)
        return byDefault;
    if (key == ToUpper(language.YesKey))
        return Answer::Yes;
    if (key == ToUpper(language.NoKey))
        return Answer::No;
    if (key == ToUpper(language.HelpKey) && help == Help::Offered)
        return Answer::Help;
    return std::nullopt;
}

std::optional<int> PagingOf(char key, const TLanguage& language)
{
    if (IsKey(key, language.Text(TextId::Quit)))
        return PagingStopped;
    if (IsKey(key, language.Text(TextId::NonStop)))
        return PagingOff;
    if (key == 0 || IsKey(key, language.Text(TextId::Continue)))
        return NewPage;
    return std::nullopt;
}

} // namespace

bool TEmbedded::KBHit()
{
    return RemoteCom.BytesReady();
}

// Waits in steps of a second, so that Idle and AbortSession get their turn while the caller types
// nothing. Gives nullopt only when the session is aborted.
std::optional<uint8_t> TEmbedded::GetByte()
{
    UnbufferBytes();
    while (!AbortSession()) {
        Idle();
        if (const auto byte = RemoteCom.ReadByteUntil(TimerSet(OneSecond))) {
            // The flag describes the byte being returned: whether it was already waiting when the
            // CR before it was read. A CR and 0 that arrive together mark the 0, while a key
            // pressed later is not marked.
            BehindReturn = NextBehindReturn;
            NextBehindReturn = byte == Code::Return && KBHit();
            return byte;
        }
    }
    return std::nullopt;
}

// Zero bytes are skipped, so a result of 0 can only mean that the session was aborted.
uint8_t TEmbedded::Getch()
{
    auto byte = GetByte();
    while (byte == 0)
        byte = GetByte();
    return byte.value_or(0);
}

// Only peeks. The byte stays unread, and whoever accepts it must still call GetByte.
std::optional<uint8_t> TEmbedded::ByteInBurst()
{
    if (Aborted || !RemoteCom.WaitForBytes(TimerSet(SequenceGap)))
        return std::nullopt;
    return static_cast<uint8_t>(RemoteCom.PeekBytes().front());
}

// A byte that would break the sequence off is left for the reader, which may have a use for it (Enter, say).
EscapedKey TEmbedded::GetEscapedKey()
{
    EscapedKey key;
    std::optional<uint8_t> byte = ByteInBurst();
    if (byte == OperatingSystemCommand || byte == DeviceControlString) {
        key.Introducer = GetByte().value_or(0);
        SkipControlString();
        return key;
    }
    if (byte != '[' && byte != 'O') {
        // This byte has not been read; ReadKeyOrSequence fetches it afterwards as a key of its
        // own.
        key.Next = byte;
        return key;
    }
    // ESC [ 3 ~ gives the introducer '[', the parameters "3" and the final '~'. After 'O' the loop
    // doesn't run, and the next byte is tried as the final at once.
    key.Introducer = GetByte().value_or(0);
    byte = ByteInBurst();
    for (; key.Introducer == '[' && byte && IsParameterByte(*byte); byte = ByteInBurst()) {
        GetByte();
        if (key.Parameters.size() < KeptParameters)
            key.Parameters += static_cast<char>(*byte);
    }
    if (byte && IsFinalByte(*byte))
        key.Final = GetByte().value_or(0);
    return key;
}

// A string that breaks off ends with its burst.
void TEmbedded::SkipControlString()
{
    while (const std::optional<uint8_t> byte = ByteInBurst()) {
        GetByte();
        if (byte == Code::Bell)
            return;
        // An ESC ends the string even without the backslash; whatever follows it then stays
        // unread.
        if (byte == Code::Escape) {
            if (ByteInBurst() == StringTerminator)
                GetByte();
            return;
        }
    }
}

std::string TEmbedded::Input(size_t length, unsigned flags)
{
    // Blanks paint the field in the current colour, and as many backspaces bring the cursor back
    // to its first column.
    if ((flags & InputField) && HasCursor() && Color)
        BufferBytes(std::string(length, ' ') + std::string(length, '\b'));

    const std::string line = EditLine(length, flags);
    if (Aborted) {
        RemoteCom.ClearOutbound();
        if (LocalCom)
            LocalCom->ClearOutbound();
    } else {
        SetColor(PlainColor);
        Echo(flags & InputNoNewLine ? "" : "\r\n");
    }
    return flags & InputCapitalize ? CapitalizeWords(line) : line;
}

std::string TEmbedded::EditLine(size_t length, unsigned flags)
{
    std::string line;
    for (uint8_t key; (key = Getch()) != 0 && key != Code::Return;) {
        if (key == Code::Escape) {
            // A key that a line has no use for, or a terminal's late answer to a query: none of it is text.
            GetEscapedKey();
        } else if ((key == Code::Backspace || key == Code::Delete) && !line.empty()) {
            line.pop_back();
            RubOut();
        } else if (IsPrintable(key) && line.size() < length) {
            line += static_cast<char>(key);
            Putch(flags & InputSecret ? '*' : key);

            // With InputOrNumber a leading digit switches the hot key off for this line: Q is
            // taken at once, but 1 waits for Enter so that 12 can be typed.
            const bool beginsNumber = (flags & InputOrNumber) && IsDigit(line.front());
            if ((flags & InputHotKey) && HotKeys && !beginsNumber)
                break;
        }
    }
    return line;
}

void TEmbedded::RubOut()
{
    Echo("\b \b");
}

// Returns 0 both for a bare Enter and for an aborted session, so callers to whom the difference
// matters check AbortSession.
char TEmbedded::InputKey(unsigned flags)
{
    const std::string key = Input(1, flags);
    return key.empty() || Aborted ? '\0' : ToUpper(key.front());
}

Answer TEmbedded::GetAnswer(Answer byDefault, Help help)
{
    Printf(Language.Text(ChoicesText(byDefault, help)));
    for (;;) {
        const char key = InputKey();
        // This has to come before AnswerOf, which would take the 0 of an aborted session for Enter
        // and return the default.
        if (AbortSession())
            return Answer::Aborted;
        if (const auto answer = AnswerOf(key, byDefault, help, Language)) {
            Echo("\r\n");
            return *answer;
        }
        RubOut();
    }
}

Answer TEmbedded::Ask(const CodedText& question, Answer byDefault, std::string_view helpFile)
{
    for (;;) {
        BufferedPrintf(question);
        const Answer answer = GetAnswer(byDefault, helpFile.empty() ? Help::NotOffered : Help::Offered);
        if (answer != Answer::Help)
            return answer;
        DisplayFile(helpFile);
    }
}

// Takes the count so far and returns the new one. With a PageLength of 24, a count of 21 becomes
// 22, and the next line asks, which leaves the last row for the question.
int TEmbedded::MoreQuestion(int lines, const PagingPrompt* prompt)
{
    if (lines == PagingStopped || lines == PagingOff || !MoreOn)
        return lines;
    if (++lines < PageLength - 1)
        return lines;
    return AskForMore(
        prompt ? *prompt
               : PagingPrompt{Language.Text(TextId::MoreQuestion), Language.Text(TextId::DeleteMoreQuestion)});
}

int TEmbedded::AskForMore(const PagingPrompt& prompt)
{
    const uint8_t color = CurrentColor;
    std::optional<int> paging;
    while (!paging) {
        OutString(prompt.Question);
        const char key = InputKey();
        // As in GetAnswer, the abort is checked first, or the 0 would mean "continue" and the list
        // would run on.
        paging = AbortSession() ? PagingStopped : PagingOf(key, Language);
        if (!paging && IsKey(key, prompt.ExtraKey))
            prompt.OnExtraKey();
        // After the extra key or an unknown one the question is printed again, over itself from
        // the start of the row.
        if (!paging)
            BufferByte('\r');
    }
    OutString(prompt.Erase);
    SetColor(color);
    return *paging;
}

void TEmbedded::PressEnter()
{
    constexpr size_t PromptWidth = 29;
    const uint8_t color = CurrentColor;
    OutString(Language.Text(TextId::PressEnter));
    InputKey();
    OutString("\r%*s\r", PromptWidth, "");
    SetColor(color);
    UnbufferBytes();
}
