#include "mailer/transfer/control_codes.h"
#include "mailer/transfer/transfer_report.h"
#include "mailer/transfer/xmodem.h"

namespace xmodem {

namespace {

using namespace ascii;

enum class Reply { Silence, Request, Acknowledged, Cancelled };

// The sending end of the line: one packet at a time, until the receiver has it.
class Sender {
public:
    explicit Sender(const TransferLine& line) : Line(line) {}

    // The first packet waits for the receiver's request. Later ones go out at once.
    bool Deliver(uint8_t number, std::string_view data)
    {
        for (int tries = 0; tries <= MaxTries; ++tries) {
            if (Started)
                Line.SendNow(Packet(number, data, UseCrc));
            const Reply reply = Await(PacketTimeout);
            if (reply == Reply::Acknowledged || reply == Reply::Cancelled)
                return reply == Reply::Acknowledged;
        }
        Line.SendCancel();
        return false;
    }

    // Unlike a data packet, this goes out only on request.
    bool DeliverDescription(std::string_view data, int allowed)
    {
        for (int tries = 0; tries < MaxTries;) {
            const Reply reply = Await(PacketTimeout);
            if (reply == Reply::Acknowledged || reply == Reply::Cancelled)
                return reply == Reply::Acknowledged;
            if (reply == Reply::Silence)
                ++tries;
            else if (allowed-- > 0)
                Line.SendNow(Packet(0, data, UseCrc));
            else
                break;
        }
        return false;
    }

    bool DeliverEnd()
    {
        Reply reply = Reply::Request;
        for (int tries = 0; tries <= MaxTries; ++tries) {
            if (reply == Reply::Request)
                Line.SendNow({&EOT, 1});
            reply = Await(ByteTimeout);
            if (reply == Reply::Acknowledged || reply == Reply::Cancelled)
                return reply == Reply::Acknowledged;
        }
        Line.SendNow({&EOT, 1});
        Line.SendCancel();
        return false;
    }

private:
    Reply Await(int64_t hundredths)
    {
        const Deadline deadline = TimerSet(hundredths);
        while (!TimeUp(deadline) && Line.Com->WaitForBytes(deadline)) {
            if (TakeRequests())
                return Reply::Request;
            const uint8_t byte = Line.Com->ReadByte();
            if (byte == ACK && Started)
                return Reply::Acknowledged;
            if (byte == CAN && Line.TimedRead(ByteTimeout) == CAN)
                return Reply::Cancelled;
        }
        return Line.AbortSession() ? Reply::Cancelled : Reply::Silence;
    }

    // Requests that have piled up count as one. A packet for each would bring an ACK for each, and the spare
    // ones would seem to acknowledge later packets.
    bool TakeRequests()
    {
        const std::string_view waiting = Line.Com->PeekBytes();
        const std::string_view requests = waiting.substr(0, waiting.find_first_not_of(std::string{WantCrc, NAK}));
        UseCrc |= requests.find(WantCrc) != std::string_view::npos;
        Started |= !requests.empty();
        Line.Com->SkipBytes(requests.size());
        return !requests.empty();
    }

    const TransferLine& Line;
    bool Started = false;
    bool UseCrc = false;
};

} // namespace

bool SendXFile(const TransferLine& line, OutgoingFile& file, size_t packetLength)
{
    ProgressDisplay display(line.Progress, TransferDirection::Sending, file.Path(), file.Size(), packetLength);
    Sender sender(line);
    uint32_t position = 0;
    uint8_t number = 1;
    do {
        const std::optional<std::string_view> data = file.Read(position, packetLength);
        if (!data) {
            line.SendCancel();
            return false;
        }
        if (!sender.Deliver(number++, std::string(*data).append(packetLength - data->size(), SUB)))
            return false;
        position += packetLength;
        display.Update(position, packetLength);
    } while (position < file.Size());
    return sender.DeliverEnd();
}

bool SendDescription(const TransferLine& line, const FileOffer& offer, int allowed)
{
    const std::string numbers = Format("%ld %ld", offer.Size, offer.Modified);
    // A long name gives way to the numbers, and to a NUL on either side of them.
    std::string data = offer.Name.substr(0, ShortPacket - numbers.size() - 2) + '\0' + numbers;
    data.resize(ShortPacket);
    return Sender(line).DeliverDescription(data, allowed);
}

} // namespace xmodem
