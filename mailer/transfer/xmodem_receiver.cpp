#include "mailer/transfer/control_codes.h"
#include "mailer/transfer/xmodem.h"

namespace xmodem {

namespace {

using namespace ascii;

constexpr int MaxCrcRequests = 4;
constexpr int64_t QuietAfterEnd = OneSecond / 10;
constexpr size_t DataOffset = 3; // behind the start byte, the number and its complement

// Receives into a work file, which takes the place of the target only when the sender has come to its end.
class Receiver {
public:
    Receiver(const TransferLine& line, std::string_view path) : Line(line), Target(path, PublicFile) {}

    bool Run()
    {
        if (!Target)
            return false;
        for (int errors = 0; !Line.AbortSession();) {
            const Event event = Await();
            if (event == Event::End && Target.Commit()) {
                Reply(ACK);
                return true;
            }
            errors = event == Event::Stored ? 0 : errors + 1;
            if (event == Event::End || event == Event::Stop || errors >= MaxTries)
                break;
            Answer(event, errors);
        }
        Line.SendCancel();
        return false;
    }

private:
    enum class Event { Stored, Repeated, Damaged, Silence, End, Stop };

    Event Await()
    {
        const Deadline deadline = TimerSet(PacketTimeout);
        for (bool stray = false; !TimeUp(deadline) && Line.Com->WaitForBytes(deadline); stray = true) {
            const char byte = static_cast<char>(Line.Com->ReadByte());
            if (byte == SOH || byte == STX)
                return ReceivePacket(byte);
            // An EOT with bytes before or behind it is a piece of a packet that has lost its start.
            if (byte == EOT)
                return (stray && Started) || Line.TimedRead(QuietAfterEnd) ? Event::Damaged : Event::End;
            if (byte == CAN && Line.TimedRead(ByteTimeout) == CAN)
                return Event::Stop;
        }
        return Event::Silence;
    }

    Event ReceivePacket(char start)
    {
        const size_t length = start == STX ? LongPacket : ShortPacket;
        const size_t total = DataOffset + length + (UseCrc ? sizeof(uint16_t) : sizeof(uint8_t));
        std::string packet(1, start);
        while (packet.size() < total) {
            const std::optional<uint8_t> byte = Line.TimedRead(ByteTimeout);
            if (!byte)
                return Event::Damaged;
            packet += static_cast<char>(*byte);
        }

        const std::string_view data = std::string_view(packet).substr(DataOffset, length);
        if (packet != Packet(BlockNumber, data, UseCrc))
            return Started && packet == Packet(BlockNumber - 1, data, UseCrc) ? Event::Repeated : Event::Damaged;
        Started = true;
        ++BlockNumber;
        return Target.Write(data) ? Event::Stored : Event::Stop;
    }

    void Answer(Event event, int errors)
    {
        if (event == Event::Stored || event == Event::Repeated)
            return Reply(ACK);
        if (event == Event::Damaged) {
            Line.Drain(ByteTimeout);
        } else if (!Started) {
            UseCrc = errors <= MaxCrcRequests;
            return Reply(UseCrc ? WantCrc : NAK);
        }
        Reply(NAK);
    }

    void Reply(char control) { Line.SendNow({&control, 1}); }

    const TransferLine& Line;
    WorkFile Target;
    uint8_t BlockNumber = 1;
    bool Started = false;
    bool UseCrc = true;
};

} // namespace

bool ReceiveXFile(const TransferLine& line, std::string_view path)
{
    // The caller has to see the invitation to start, and the first request is ten seconds away.
    line.Com->UnbufferBytes();
    return Receiver(line, path).Run();
}

} // namespace xmodem
