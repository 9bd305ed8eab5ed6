#include "msgbase/own_lines.h"

#include "msgbase/msg_base.h"
#include "msgbase/text/address_lines.h"
#include "records/areas/echotoss.h"
#include "records/config/config.h"
#include "records/support/clock.h"
#include "records/support/file.h"
#include "records/support/format.h"
#include "records/support/product.h"

namespace {

// The longest name that every storage keeps.
constexpr size_t MaxNameLength = 35;

void Append(TextLines& lines, const TextLines& more)
{
    for (const std::string& line : more)
        lines.Add(line);
}

TextLines IdLines(const TConfig& config, std::string_view address, std::string_view program = {})
{
    return {Format("%cMSGID: %s %08lx", KludgeMark, address, NextMsgIdSerial(config)),
            Format("%cPID: %s", KludgeMark, program.empty() ? Format("%s/LINUX", ProductName) : program)};
}

} // namespace

std::string OwnAddressText(const TConfig& config, uint16_t zone)
{
    const auto& addresses = config.Addresses.Entries();
    auto own = std::ranges::find_if(addresses, [&](const ADDRESS& address) { return address.Zone == zone; });
    if (own == addresses.end())
        own = addresses.begin();
    return addresses.empty() ? std::string() : own->Numbers().Text(own->Domain);
}

uint32_t NextMsgIdSerial(const TConfig& config)
{
    // Keeps at least this process from repeating itself when the file cannot be written.
    static uint32_t lastGiven = 0;

    File file(config.InSystemDirectory("msgid.dat"), OpenMode::OpenOrCreate);
    const FileLock lock = file.Lock();
    const uint32_t stored = file.ReadRecordAt<le32>(0).value_or(0);
    const le32 serial = std::max({static_cast<uint32_t>(Now()), stored + 1, lastGiven + 1});
    if (!file.WriteAt(0, AsBytes(serial)))
        lastGiven = serial;
    return serial;
}

std::string OwnTearLine()
{
    return Format("--- %s v%s", ProductName, ProductVersion);
}

std::string OriginLineOf(std::string_view origin, std::string_view address)
{
    return Format("%s%s (%s)", OriginPrefix, origin, address);
}

TextLines AsEchoMail(const TConfig& config, const TextLines& text, const EchoSignature& signature)
{
    TextLines lines = IdLines(config, signature.IdAddress);
    Append(lines, text);
    Append(lines, {"", OwnTearLine(), OriginLineOf(signature.Origin, signature.OriginAddress)});
    return lines;
}

TextLines AsNetMail(const TConfig& config, const TextLines& text, const MessageHeader& header, std::string_view program)
{
    const MessageRoute route = MessageRoute::Of(header);
    TextLines lines;
    if (route.Origin.Zone != route.Destination.Zone)
        lines.Add(route.IntlLine());
    Append(lines, route.PointLines());
    Append(lines, IdLines(config, header.FromAddress, program));
    Append(lines, text);
    return lines;
}

TextLines AsInternetMail(std::string_view address, MessageHeader& header, TextLines text)
{
    std::string receiver(address.substr(0, MaxNameLength));
    if (receiver != address) {
        // The gateway knows its mail by the at sign in the receiver.
        if (receiver.find('@') == std::string::npos)
            receiver.back() = '@';
        PrependLine(text, "");
        PrependLine(text, Format("To: %s", address));
    }
    header.To = receiver;
    return text;
}

std::optional<uint32_t> PostMessage(TMsgBase& base, const MessageHeader& header, const TextLines& lines,
                                    std::optional<EchoMailArea> echo)
{
    // Under the lock, the highest number is this message's and not another line's. A scan takes the area out of
    // echotoss.log with the base locked too, so it has either seen this message or leaves the area named.
    if (!base.Lock())
        return std::nullopt;
    if (echo && !TEchotoss::AddArea(echo->SystemDirectory, echo->Tag)) {
        std::ignore = base.UnLock();
        return std::nullopt;
    }
    base.New();
    base.Header() = header;
    const bool added = base.Add(lines);
    const uint32_t number = base.Highest();
    return base.UnLock() && added && base.Sync() ? std::optional(number) : std::nullopt;
}
