#pragma once

#include "bbs/terminal/display_text.h"
#include "records/support/clock.h"
#include "records/support/file.h"

#include <functional>
#include <optional>
#include <string>

class TCom;
class TConfig;
class TConsoleTerminal;
class TFileData;
class TLanguage;
class TLog;
class TMsgData;
class TUser;

// How Input reads a line. The flags combine with '|'.
enum InputFlag : unsigned {
    InputField = 0x01,      // draw the field first, in the current colour
    InputCapitalize = 0x02, // Each Word Like This
    InputNoNewLine = 0x04,
    InputSecret = 0x08,   // echo stars
    InputHotKey = 0x20,   // the first character ends the input, if the caller uses hot keys
    InputOrNumber = 0x80, // but not when it is a digit
    InputOneKey = InputHotKey | InputNoNewLine,
};

enum class Answer { Aborted, Yes, No, Help };
enum class Help { NotOffered, Offered };
enum class Flush { No, Yes };

// The line counts that MoreQuestion gives a meaning of their own.
constexpr int PagingStopped = 0, PagingOff = -1, NewPage = 1;

// A list's own wording of the question at the end of a page.
struct PagingPrompt {
    CodedText Question, Erase;
    // A further key, if it has one, after whose action the question is asked again.
    CodedText ExtraKey = {};
    std::function<void()> OnExtraKey = {};
};

// What followed an ESC. A terminal's keys, and its answers to queries, send ESC, "[" or "O", parameters and a
// final byte, all in one burst. Its answers to queries of its colours and settings are strings: ESC "]" or
// ESC "P", then any bytes up to a BEL or up to ESC and a backslash. Nothing of them is kept. Any other ESC stands
// alone, and leaves the byte behind it to be read.
struct EscapedKey {
    uint8_t Introducer = 0;      // '[', 'O', ']' or 'P'; 0 for an ESC that stands alone
    std::string Parameters;      // of a '[' sequence, as "6;1"; only the first few are kept
    uint8_t Final = 0;           // 0 when the sequence broke off
    std::optional<uint8_t> Next; // behind an ESC that stands alone: the byte that came with it, still unread

    bool IsSequence() const { return Introducer != 0; }
};

// The caller's terminal. All that the board shows and reads passes through here, to the caller's channel and
// to an optional local echo, in plain, ANSI or AVATAR form. It also keeps the time and decides when the call
// is over; from then on nothing is shown and nothing waits.
//
// A template is code: its display codes and backslash escapes are obeyed. A string argument is data: it
// shows as it is, less its control bytes. See DisplayArgument for the exceptions, CodedText and AnsiText.
class TEmbedded {
public:
    static constexpr int PageLength = 24;

    TEmbedded(TCom& remoteCom, const TConfig& cfg, TLog& log, TUser& caller, TLanguage& language);

    // Output. The buffered forms leave the text in the channel until the next flush or input.

    template <typename... Arguments>
    void BufferedPrintf(const CodedText& format, const Arguments&... arguments)
    {
        Show(TDisplayText::Compose(format, arguments...));
    }

    template <typename... Arguments>
    void Printf(const CodedText& format, const Arguments&... arguments)
    {
        BufferedPrintf(format, arguments...);
        UnbufferBytes();
    }

    // Rows and columns count from 1.
    template <typename... Arguments>
    void BufferedPrintfAt(unsigned row, unsigned column, const CodedText& format, const Arguments&... arguments)
    {
        MoveCursor(row, column);
        BufferedPrintf(format, arguments...);
    }

    template <typename... Arguments>
    void PrintfAt(unsigned row, unsigned column, const CodedText& format, const Arguments&... arguments)
    {
        MoveCursor(row, column);
        Printf(format, arguments...);
    }

    // Buffered. Obeys colour codes and sends every other byte of the template as it is, so it never pages.
    template <typename... Arguments>
    void OutString(const CodedText& format, const Arguments&... arguments)
    {
        SendWithColors(TDisplayText::Compose(format, arguments...).Bytes());
    }

    // A text that is not a template: a '%' is just that.
    void DisplayString(const CodedText& text);
    // A menu's text, in which '^' switches between the two colours and '~' shows the minutes left.
    void DisplayPrompt(const CodedText& text, uint8_t color, uint8_t hilight, Flush flush);
    // One of the operator's display files, by its name without directory and extension. False when there is none.
    bool DisplayFile(std::string_view name);
    // Any file as data, page by page: no codes, no escapes. False when this very path cannot be read.
    bool TypeFile(std::string_view path);

    // These two go out at once.
    void Putch(uint8_t byte);
    void RubOut();
    // Bytes for both channels, exactly as they are.
    void BufferByte(uint8_t byte);
    void BufferBytes(std::string_view bytes);
    void UnbufferBytes();
    void SetColor(uint8_t attribute);
    void MoveCursor(unsigned row, unsigned column);
    void ClrEol();
    void ClearScreen();

    // Whether the cursor can be placed, as the full-screen lists and editor need.
    bool HasCursor() const { return Ansi || Avatar; }
    // Takes Ansi, Avatar and Color from the caller's record.
    void UseCallersVideo();

    // Input. Every operation that waits flushes the output first.

    bool KBHit();
    // The next byte other than 0; 0 once the call is over.
    uint8_t Getch();
    // The next byte, also the 0 that comes before an extended key; nothing once the call is over.
    std::optional<uint8_t> GetByte();
    // Whether the last byte came in one burst with a CR before it.
    bool FollowsReturn() const { return BehindReturn; }
    // To be called when an ESC has been read. Reads the rest of its sequence, if it has one.
    EscapedKey GetEscapedKey();

    std::string Input(size_t length, unsigned flags = 0);
    std::string GetString(size_t length, unsigned flags = 0) { return Input(length, flags); }
    // An Input of one character, in upper case; 0 for Enter alone and once the call is over.
    char InputKey(unsigned flags = InputOneKey);

    // Shows the choices behind a question that has been asked already. Enter gives `byDefault`.
    Answer GetAnswer(Answer byDefault, Help help = Help::NotOffered);
    // Asks a whole question. With a help file, the help key shows that and the question is asked again.
    Answer Ask(const CodedText& question, Answer byDefault, std::string_view helpFile = {});
    // Counts a line that was shown, and at the end of a page asks whether to go on. Returns the new count.
    int MoreQuestion(int lines, const PagingPrompt* prompt = nullptr);
    void PressEnter();

    // Time and the end of the call.

    uint32_t SecondsLeft() const;
    uint32_t TimeRemain() const { return SecondsLeft() / 60; }
    uint32_t MinutesOnline() const;
    // Whether the carrier is lost or the time used up. Once true, it stays true.
    bool AbortSession();
    // Keeps the clock of the local status line going. For loops that wait by themselves.
    void Idle();
    // The channel that has the local status line, if any has.
    TCom& StatusChannel() const { return LocalCom ? *LocalCom : RemoteCom; }

    // Runs a door: see ExpandDoorCommand for the macros. False when it was not run.
    bool RunExternal(std::string_view command);

    TCom& RemoteCom;
    TCom* LocalCom = nullptr;
    TConsoleTerminal* Console = nullptr; // lent to a door; null without a console
    const TConfig& Cfg;
    TLog& Log;
    TUser& Caller; // empty until the login
    TLanguage& Language;
    const TMsgData* MsgArea = nullptr; // the current areas, for the display codes
    const TFileData* FileArea = nullptr;

    uint16_t Line = 1;
    time_t StartTime = Now();
    uint32_t TimeLimit = 0; // minutes from StartTime; 0: no limit

    bool Ansi = true, Avatar = false, Color = true, Rip = false;
    bool HotKeys = true, MoreOn = true;
    uint8_t CurrentColor = 7;
    std::string TextFilesPath, LanguageTextPath;

private:
    friend class TDisplay;

    void Show(TDisplayText text);
    void SendWithColors(std::string_view bytes);
    // The caller gets the form that the terminal speaks, the local echo always the ANSI form.
    void SendVideoCode(std::string_view avatar, std::string_view ansi);
    void Echo(std::string_view bytes);
    int AskForMore(const PagingPrompt& prompt);
    std::string EditLine(size_t length, unsigned flags);
    // The next byte if it comes in the burst of a sequence; it stays unread.
    std::optional<uint8_t> ByteInBurst();
    void SkipControlString();
    bool CarrierLost();

    bool Aborted = false;
    bool BehindReturn = false, NextBehindReturn = false;
    time_t LastIdle = 0;

    // What the displays of one call have in common.
    File AnswerFile;
    bool AnswersRequired = false;
    char LastAnswer = 0;
    int DisplayDepth = 0;
};
