// The YooHoo handshake (FTS-0006): each side asks for the other's hello packet, and acknowledges it.

#include "comm/com.h"
#include "mailer/handshake/hello_packet.h"
#include "mailer/handshake/line_codes.h"
#include "mailer/session/detect.h"
#include "records/support/crc.h"

namespace {

constexpr int64_t HelloLimit = 40 * OneSecond, HelloRetry = 8 * OneSecond;
constexpr int64_t EnqLimit = 5 * OneSecond;

std::string CrcOf(std::string_view packet)
{
    const uint16_t crc = StringCrc16(packet);
    return {static_cast<char>(crc >> 8), static_cast<char>(crc)};
}

} // namespace

bool TDetect::WaZOOSender()
{
    ShowStatus("YooHoo");
    if (!SendHello())
        return false;
    ShowStatus("YooHoo/2U2");
    if (!ReceiveHello())
        return false;
    Sender();
    return true;
}

bool TDetect::WaZOOReceiver()
{
    ShowStatus("YooHoo");
    if (!ReceiveHello())
        return false;
    ShowStatus("YooHoo/2U2");
    const Deadline deadline = TimerSet(EnqLimit);
    while (const auto byte = ReadBefore(deadline)) {
        if (*byte == WaZoo::Enq && SendHello()) {
            Receiver();
            return true;
        }
    }
    return false;
}

bool TDetect::SendHello()
{
    const HELLO hello = BuildHello(Cfg, OwnPassword(), WaitingForRemote(), Now());
    for (const Deadline end = TimerSet(HelloLimit); !TimeUp(end) && !AbortSession();) {
        Com.BufferByte(WaZoo::HelloStart);
        Com.BufferBytes(AsBytes(hello));
        Com.UnbufferBytes();
        Com.SendBytes(CrcOf(AsBytes(hello)));

        const Deadline retry = TimerSet(HelloRetry);
        while (const auto answer = ReadBefore(retry)) {
            if (*answer == WaZoo::Ack)
                return true;
            if (*answer == WaZoo::Enq || *answer == WaZoo::Garbled)
                break;
        }
    }
    return false;
}

// False also when the remote gets no session.
bool TDetect::ReceiveHello()
{
    std::optional<HELLO> hello;
    for (const Deadline end = TimerSet(HelloLimit); !hello; hello = ReadHello()) {
        if (TimeUp(end) || AbortSession())
            return false;
        Com.SendByte(WaZoo::Enq);
    }

    const Greeting greeting = ParseHello(*hello);
    Introduce(greeting);
    Log.Write("*Remote Uses %s", greeting.Program);
    Log.Write(":SysOp: %s", greeting.Sysop);
    if (!Admit(greeting, HelloPasswordLength))
        return false;
    LogOffer();
    LogTransaction(greeting);

    Com.SendByte(WaZoo::Ack);
    Com.SendByte(WaZoo::YooHoo);
    return true;
}

// One try at a whole packet with a correct CRC.
std::optional<HELLO> TDetect::ReadHello()
{
    const Deadline start = TimerSet(HelloRetry);
    std::optional<uint8_t> byte;
    while ((byte = ReadBefore(start)) != WaZoo::HelloStart) {
        if (!byte)
            return std::nullopt;
    }

    std::string frame;
    const Deadline end = TimerSet(HelloRetry);
    while (frame.size() < sizeof(HELLO) + sizeof(uint16_t) && (byte = ReadBefore(end)))
        frame += static_cast<char>(*byte);

    const HELLO hello = FromBytes<HELLO>(frame);
    if (frame != std::string(AsBytes(hello)) + CrcOf(AsBytes(hello)))
        return std::nullopt;
    return hello;
}
