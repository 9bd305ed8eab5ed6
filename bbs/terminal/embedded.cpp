// The terminal's output, its clock and the end of the call.

#include "bbs/terminal/embedded.h"

#include "bbs/terminal/codes.h"
#include "bbs/terminal/display.h"
#include "comm/com.h"
#include "records/config/config.h"
#include "records/support/clock.h"
#include "records/support/path.h"
#include "records/users/user_base.h"

#include <utility>

namespace {

std::string AnsiColor(uint8_t attribute)
{
    // A PC counts blue, green, red from the lowest bit, and ANSI the other way round.
    constexpr std::string_view Digits = "04261537";
    // The leading 0 clears the blinking and brightness of the colour before. Attribute 0x1E,
    // bright yellow on blue, has foreground 6 and background 1, whose digits are 3 and 4, and
    // gives ESC "[0;1;33;44m".
    return Format("\x1b[0%s%s;3%c;4%cm", attribute & 0x80 ? ";5" : "", attribute & 0x08 ? ";1" : "",
                  Digits[attribute & 7], Digits[(attribute >> 4) & 7]);
}

} // namespace

TEmbedded::TEmbedded(TCom& remoteCom, const TConfig& cfg, TLog& log, TUser& caller, TLanguage& language) :
    RemoteCom(remoteCom), Cfg(cfg), Log(log), Caller(caller), Language(language)
{
}

void TEmbedded::Show(TDisplayText text)
{
    TDisplay(*this).ShowText(std::move(text));
}

void TEmbedded::DisplayString(const CodedText& text)
{
    Show(TDisplayText(text.Bytes()));
    UnbufferBytes();
}

void TEmbedded::DisplayPrompt(const CodedText& text, uint8_t color, uint8_t hilight, Flush flush)
{
    if (color != CurrentColor)
        SetColor(color);
    TDisplay(*this).ShowText(TDisplayText(text.Bytes()), {{color, hilight}});
    if (flush == Flush::Yes)
        UnbufferBytes();
}

bool TEmbedded::DisplayFile(std::string_view name)
{
    return TDisplay(*this).ShowFile(name);
}

bool TEmbedded::TypeFile(std::string_view path)
{
    constexpr size_t BlockSize = 4096;
    File file;
    if (!IsRegularFile(path) || !file.Open(path, OpenMode::Read))
        return false;

    int lines = NewPage;
    char before = 0;
    for (uint64_t offset = 0; offset < file.Size() && lines != PagingStopped && !AbortSession(); offset += BlockSize) {
        for (const char byte : file.ReadAt(offset, BlockSize).value_or("")) {
            if (byte == '\n') {
                // A CR has already gone out by itself, so only a bare LF is given one. `before`
                // lives outside both loops, so a CR at the end of one block and the LF at the
                // start of the next still count as a pair.
                BufferBytes(before == '\r' ? "\n" : "\r\n");
                // The break leaves only the current block; the outer loop then ends because
                // `lines` is PagingStopped.
                if ((lines = MoreQuestion(lines)) == PagingStopped)
                    break;
            } else if (!IsControl(byte) || byte == '\r' || byte == Code::Escape) {
                BufferByte(byte);
            }
            before = byte;
        }
    }
    UnbufferBytes();
    return true;
}

void TEmbedded::BufferByte(uint8_t byte)
{
    const char character = static_cast<char>(byte);
    BufferBytes({&character, 1});
}

void TEmbedded::BufferBytes(std::string_view bytes)
{
    // Once the call is over, nothing new enters either channel.
    if (Aborted)
        return;
    RemoteCom.BufferBytes(bytes);
    if (LocalCom)
        LocalCom->BufferBytes(bytes);
}

void TEmbedded::UnbufferBytes()
{
    RemoteCom.UnbufferBytes();
    if (LocalCom)
        LocalCom->UnbufferBytes();
}

void TEmbedded::Putch(uint8_t byte)
{
    BufferByte(byte);
    UnbufferBytes();
}

void TEmbedded::Echo(std::string_view bytes)
{
    BufferBytes(bytes);
    UnbufferBytes();
}

void TEmbedded::SendWithColors(std::string_view bytes)
{
    constexpr std::string_view ColorCode = "\x16\x01";
    for (size_t code; (code = bytes.find(ColorCode)) != std::string_view::npos;) {
        BufferBytes(bytes.substr(0, code));
        bytes.remove_prefix(code + ColorCode.size());
        // A colour code at the very end has no attribute behind it and is dropped.
        if (bytes.empty())
            return;
        // The attribute goes through SetColor, not out as a byte, so each channel gets the code in
        // its own form and CurrentColor stays right. The bytes 16 01 0E and "Hi" set colour 14 and
        // then send "Hi".
        SetColor(bytes.front());
        bytes.remove_prefix(1);
    }
    BufferBytes(bytes);
}

void TEmbedded::SendVideoCode(std::string_view avatar, std::string_view ansi)
{
    if (!HasCursor() || Aborted)
        return;
    RemoteCom.BufferBytes(Avatar ? avatar : ansi);
    if (LocalCom)
        LocalCom->BufferBytes(ansi);
}

void TEmbedded::SetColor(uint8_t attribute)
{
    // Kept even when colours are off, since DisplayPrompt compares against it.
    CurrentColor = attribute;
    if (Color)
        SendVideoCode(Format("\x16\x01%c", attribute), AnsiColor(attribute));
}

void TEmbedded::MoveCursor(unsigned row, unsigned column)
{
    // AVATAR takes the position as two raw bytes, ANSI as decimal numbers: row 5, column 10 is 16
    // 08 05 0A in the one and ESC "[5;10f" in the other.
    SendVideoCode(Format("\x16\x08%c%c", row, column), Format("\x1b[%d;%df", row, column));
}

void TEmbedded::ClrEol()
{
    SendVideoCode("\x16\x07", "\x1b[K");
}

void TEmbedded::ClearScreen()
{
    if (HasCursor())
        SendVideoCode("\f", Caller.ScreenClear ? "\f" : "\x1b[2J\x1b[1;1f");
    else
        BufferBytes("\r\n");
}

void TEmbedded::UseCallersVideo()
{
    Ansi = Caller.Ansi == 1;
    Avatar = Caller.Avatar == 1;
    Color = Caller.Color == 1;
}

uint32_t TEmbedded::SecondsLeft() const
{
    // Without a limit the result is never 0, so AbortSession cannot end the call for lack of time.
    if (TimeLimit == 0)
        return SecondsPerDay;
    // Signed, so that an overrun becomes 0 and does not wrap round: a limit of 30 minutes after
    // 1900 seconds is 1800 - 1900, which gives 0.
    return std::max<int64_t>(int64_t{TimeLimit} * 60 - (Now() - StartTime), 0);
}

uint32_t TEmbedded::MinutesOnline() const
{
    return std::max<int64_t>(Now() - StartTime, 0) / 60;
}

// The tests stop at the first that holds, so after the end the carrier is not asked again. Before
// that, a missing carrier can keep this call waiting for as long as CarrierLost allows. A local
// channel that loses its carrier ends the call as well.
bool TEmbedded::AbortSession()
{
    // For good: a carrier that returns later may well be the next caller's.
    Aborted = Aborted || CarrierLost() || (LocalCom && !LocalCom->Carrier()) || SecondsLeft() == 0;
    return Aborted;
}

// A carrier that is back within the configured time was never lost.
bool TEmbedded::CarrierLost()
{
    const Deadline deadline = TimerSet(Cfg.DcdDropTimeout * OneSecond);
    while (!RemoteCom.Carrier()) {
        if (TimeUp(deadline))
            return true;
        Pause(OneSecond / 10);
    }
    // With a carrier present the loop is skipped, and the channel's Abort flag alone can still end
    // the call.
    return RemoteCom.Abort;
}

void TEmbedded::Idle()
{
    const time_t now = Now();
    // Loops may call this as often as they like; the status line is updated only when the second
    // has changed.
    if (std::exchange(LastIdle, now) == now)
        return;
    StatusChannel().SetTime(now);
    StatusChannel().SetTimeLeft(SecondsLeft());
}
