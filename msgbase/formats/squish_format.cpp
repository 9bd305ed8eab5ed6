/*
 * Converts messages to and from the form in which a Squish base stores them. AppendSquishFrame
 * packs the dates, fills a message header and writes it behind a frame header, followed by the
 * control lines as one string and then the text. CopyTo and SplitSquishControls are the way back
 * for the header and the control lines. WrittenDate uses DosDate in reverse, to see whether a date
 * text still matches its packed field.
 */
#include "msgbase/formats/squish_format.h"

#include "msgbase/formats/flag_bits.h"
#include "records/support/text.h"

namespace {

constexpr uint32_t NumberIsValid = 0x20000;
constexpr unsigned DosEpoch = 1980;

// The date takes the low half and the time the high half. 15 March 2024, 13:45:30 gives 15 + 3 *
// 32 + 44 * 512 = 22639 below and 15 + 45 * 32 + 13 * 2048 = 28079 above. Years before 1980 are
// stored as 1980, and the seven bits for the year reach 2107.
uint32_t DosDate(const MDATE& date)
{
    const unsigned years = std::max<unsigned>(date.Year, DosEpoch) - DosEpoch;
    const uint32_t day = (date.Day & 31) | (date.Month & 15) << 5 | (years & 127) << 9;
    const uint32_t time = (date.Second / 2 & 31) | (date.Minute & 63) << 5 | (date.Hour & 31) << 11;
    return day | time << 16;
}

MDATE FromDosDate(uint32_t stored)
{
    const auto bits = [&](int first, int count) { return static_cast<uint8_t>(stored >> first & ((1 << count) - 1)); };
    // Four bits can also hold 0 and 13 to 15, which become month 1. The day is not corrected: a
    // stored 0 reads as day 0 of month 1, 1980.
    const uint8_t month = bits(5, 4);
    return {.Day = bits(0, 5),
            .Month = month >= 1 && month <= 12 ? month : uint8_t{1},
            .Year = static_cast<uint16_t>(DosEpoch + bits(9, 7)),
            .Hour = bits(27, 5),
            .Minute = bits(21, 6),
            .Second = static_cast<uint8_t>(bits(16, 5) * 2)};
}

// The date field keeps the time in units of two seconds. The text beside it keeps the date as the message
// came, which other programs write too; it is taken where it agrees with the field.
MDATE WrittenDate(uint32_t stored, const FixedString<20>& text)
{
    const MDATE date = FromDosDate(stored);
    if (text.empty())
        return date;
    const MDATE written = ParseFidoDate(text.View(), date);
    // Packing the parsed date again makes the comparison allow for the lost second: a text with
    // second 31 matches a field with 30, and the 31 is kept. A result with a Text of its own is
    // kept without comparison.
    return written.Text.empty() && DosDate(written) != stored ? date : written;
}

} // namespace

void SquishMessageHeader::Update(const MessageHeader& header)
{
    Attribute = WithFlags(FidoFlags, header, Attribute);
    ReplyTo = header.ReplyTo;
    // Only the first reply slot is used; the others keep what they hold.
    Replies[0] = header.NextReply;
}

void SquishMessageHeader::CopyTo(MessageHeader& header) const
{
    ReadFlags(FidoFlags, Attribute, header);
    header.From = From;
    header.To = To;
    header.Subject = Subject.View();
    header.FromAddress = Origin.Text();
    header.ToAddress = Destination.Text();
    header.Written = WrittenDate(Written, DateText);
    header.Arrived = FromDosDate(Arrived);
    header.ReplyTo = ReplyTo;
    header.NextReply = Replies[0];
}

uint32_t SquishHash(std::string_view name)
{
    uint32_t hash = 0;
    for (const char c : name) {
        hash = (hash << 4) + static_cast<uint8_t>(ToLower(c));
        // The top four bits, which the next shift would push out, are folded into bits 4 to 7.
        // Short names never get that far: "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
        hash |= (hash & 0xF0000000) >> 24;
    }
    return hash & 0x7FFFFFFF;
}

void AppendSquishFrame(std::string& bytes, const MessageHeader& header, const TextLines& lines, uint32_t number,
                       uint32_t previous)
{
    SquishMessageHeader stored{.Attribute = NumberIsValid,
                               .From = FixedString<36>(header.From),
                               .To = FixedString<36>(header.To),
                               .Subject = header.Subject,
                               .Origin = StoredAddress::From(header.FromAddress),
                               .Destination = StoredAddress::From(header.ToAddress),
                               .Written = DosDate(header.Written),
                               .Arrived = DosDate(header.Arrived),
                               .Number = number,
                               .DateText = FixedString<20>(FidoDateText(header.Written))};
    stored.Update(header);

    // The leading control lines, then the text. The frame is put together in place, as every message that
    // is stored makes one. A line ends at a NUL, which hardly any line holds, so the lines are looked
    // through for one all at once, and cut only when there is one.
    const auto textStart = std::ranges::find_if(lines, [](std::string_view line) { return !IsKludge(line); });
    // Measures, then writes through a bare pointer into the room it made. Both passes must cut the
    // lines alike, or the writing would miss the measured end. Returns the control length with its
    // NUL.
    const auto put = [&](bool cut) {
        const auto upToNul = [cut](std::string_view line) { return cut ? line.substr(0, line.find('\0')) : line; };
        size_t controlLength = 0, textLength = 0;
        for (auto line = lines.begin(); line != textStart; ++line)
            controlLength += upToNul(*line).size();
        for (auto line = textStart; line != lines.end(); ++line)
            textLength += upToNul(*line).size() + 1;
        // One control line of 10 characters gives a control length of 11; none gives 2.
        const bool noControls = controlLength == 0;
        controlLength += noControls ? 2 : 1; // a lone mark, and the NUL

        // The frame header is not counted, so readers add its size to reach the frame's end.
        const uint32_t length = sizeof(stored) + controlLength + textLength;
        const SquishFrame frame{.Id = SquishFrame::Magic,
                                .Previous = previous,
                                .FrameLength = length,
                                .MessageLength = length,
                                .ControlLength = static_cast<uint32_t>(controlLength)};
        const size_t frameStart = bytes.size();
        bytes.resize(frameStart + sizeof(frame) + length);
        // Taken after the resize, which may move the buffer.
        char* end = bytes.data() + frameStart;
        end += AsBytes(frame).copy(end, sizeof(frame));
        end += AsBytes(stored).copy(end, sizeof(stored));
        // Nothing is put between control lines, as each begins with its own mark.
        for (auto line = lines.begin(); line != textStart; ++line)
            end += upToNul(*line).copy(end, std::string::npos);
        if (noControls)
            *end++ = KludgeMark;
        *end++ = '\0';
        for (auto line = textStart; line != lines.end(); ++line) {
            end += upToNul(*line).copy(end, std::string::npos);
            *end++ = '\r';
        }
        return controlLength;
    };
    const size_t frameStart = bytes.size();
    const size_t controlLength = put(false);
    // The NUL that ends the control lines is the only one that may be there.
    const std::string_view written = std::string_view(bytes).substr(frameStart + sizeof(SquishFrame) + sizeof(stored));
    // A NUL in a control line shows up before the expected place, and one in the text after it.
    // Either way the frame is taken off again and rebuilt with cut lines, so its lengths are right
    // too.
    if (written.find('\0') != controlLength - 1 || written.find('\0', controlLength) != std::string_view::npos) {
        bytes.resize(frameStart);
        put(true);
    }
}

void SplitSquishControls(std::string_view controls, TextLines& lines)
{
    constexpr std::string_view LineEnds{"\x01\r\0", 3};
    constexpr size_t NoControls = 2;

    // This is the lone mark and NUL that a message without control lines has; it would otherwise
    // become a line of its own.
    if (controls.size() <= NoControls)
        return;
    for (size_t start = controls.find(KludgeMark); start != std::string_view::npos;) {
        // The search starts behind the mark, which would otherwise end its own line. If no end is
        // found, `substr` takes the rest and the next `find` ends the loop.
        const size_t end = controls.find_first_of(LineEnds, start + 1);
        std::erase(lines.Add(controls.substr(start, end - start)), '\n');
        start = controls.find(KludgeMark, end);
    }
}
