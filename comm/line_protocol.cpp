/*
 * Cuts a channel's bytes into lines and builds numbered replies and dot-ended blocks from them.
 * TakeLine gathers a line in `Unfinished` across calls, ReadLine adds the waiting, and ReadReply
 * and ReadBlock loop over ReadLine. A failure in these waiting readers abandons the connection,
 * and nothing more is read until Reset.
 */
#include "comm/line_protocol.h"

#include "records/support/text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view BlockEnd = ".";
constexpr size_t CodeLength = 3;
constexpr int64_t BetweenQuestions = OneSecond / 5;

bool BreaksLine(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

// The three digits at the start of a line; 0 when it has none.
int CodeOf(std::string_view line)
{
    const std::string_view digits = line.substr(0, CodeLength);
    return digits.size() == CodeLength && std::ranges::all_of(digits, IsDigit) ? int(LeadingNumber(digits)) : 0;
}

bool HasAfterCode(std::string_view line, char mark)
{
    // A bare "250" counts as followed by a blank, so it ends a reply.
    return (line.size() > CodeLength ? line[CodeLength] : ' ') == mark;
}

} // namespace

void LineProtocol::Reset()
{
    // A half line of the old connection would otherwise begin the first line of the new one.
    Unfinished.clear();
    Abandoned = false;
}

bool LineProtocol::SendLine(std::string_view line)
{
    if (!IsUp() || std::ranges::any_of(line, BreaksLine))
        return false;
    Channel.SendBytes(std::string(line).append(LineEnd));
    return true;
}

std::optional<std::string> LineProtocol::TakeLine()
{
    while (!Abandoned && Channel.BytesReady()) {
        const std::string_view bytes = Channel.PeekBytes();
        const size_t end = bytes.find('\n');
        Unfinished += bytes.substr(0, end);
        Channel.SkipBytes(end == std::string_view::npos ? bytes.size() : end + 1);
        // Checked even while the line has no end, so that endless input cannot fill the memory.
        if (Unfinished.size() > LongestLine) {
            Abandon();
        } else if (end != std::string_view::npos) {
            // The CR may have come in an earlier piece, so it is looked for in the joined line.
            if (Unfinished.ends_with('\r'))
                Unfinished.pop_back();
            return std::exchange(Unfinished, {});
        }
    }
    return std::nullopt;
}

std::optional<std::string> LineProtocol::ReadLine()
{
    do {
        if (std::optional<std::string> line = TakeLine())
            return line;
    } while (WaitForMore());
    Abandon();
    return std::nullopt;
}

bool LineProtocol::WaitForMore()
{
    const Deadline silence = TimerSet(SilenceLimit);
    while (IsUp() && !Channel.Abort && !TimeUp(silence) && !(GiveUp && GiveUp())) {
        // With GiveUp set, the sleep is cut into fifths of a second. The silence limit runs from
        // the start of this wait, so new bytes renew it.
        if (Channel.WaitForBytes(GiveUp ? std::min(silence, TimerSet(BetweenQuestions)) : silence))
            return true;
    }
    return false;
}

ServerReply LineProtocol::ReadReply(const LineHandler& each)
{
    // Between "211-" and "211 ", a line may begin with anything, even another number.
    int opened = 0;
    for (size_t count = 0; count < LongestReply; count++) {
        std::optional<std::string> line = ReadLine();
        if (!line)
            break;
        if (each)
            each(*line);
        const int code = CodeOf(*line);
        // After "211-Features", the lines " UTF8" and "200 x" are passed over, and "211 End" ends
        // the reply.
        if (code != 0 && HasAfterCode(*line, ' ') && (opened == 0 || code == opened))
            return {code, std::move(*line)};
        if (opened == 0 && HasAfterCode(*line, '-'))
            opened = code;
    }
    Abandon();
    return {};
}

bool LineProtocol::ReadBlock(const LineHandler& each)
{
    for (size_t size = 0; size < LongestBlock;) {
        std::optional<std::string> line = ReadLine();
        if (!line)
            break;
        // Tested before a dot is removed, because a text line "." arrives as "..".
        if (*line == BlockEnd)
            return true;
        size += sizeof *line + line->size(); // an empty line takes room too
        std::ranges::replace_if(*line, BreaksLine, ' ');
        each(std::string_view(*line).substr(line->starts_with("..") ? 1 : 0));
    }
    Abandon();
    return false;
}

void LineProtocol::BufferBlockLine(std::string_view line)
{
    std::string stuffed(line.starts_with('.') ? "." : "");
    stuffed += line;
    std::ranges::replace_if(stuffed, BreaksLine, ' ');
    Channel.BufferBytes(stuffed.append(LineEnd));
}

void LineProtocol::EndBlock()
{
    // Relies on BufferBlockLine having ended the line before, so that the dot stands alone.
    Channel.BufferBytes(BlockEnd);
    Channel.BufferBytes(LineEnd);
    Channel.UnbufferBytes();
}
