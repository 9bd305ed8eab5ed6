#include "mailer/transfer/xmodem.h"

#include "mailer/transfer/control_codes.h"
#include "records/support/crc.h"

#include <numeric>

namespace xmodem {

std::string Packet(uint8_t number, std::string_view data, bool useCrc)
{
    std::string packet{data.size() == LongPacket ? ascii::STX : ascii::SOH, static_cast<char>(number),
                       static_cast<char>(~number)};
    packet += data;
    if (!useCrc)
        return packet + static_cast<char>(std::accumulate(data.begin(), data.end(), 0));
    const uint16_t crc = StringCrc16(data);
    return packet + static_cast<char>(crc >> 8) + static_cast<char>(crc);
}

} // namespace xmodem
