#include "msgbase/own_lines.h"

#include "records/config/config.h"
#include "records/support/clock.h"
#include "records/support/file.h"
#include "records/support/format.h"
#include "records/support/product.h"

namespace {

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

TextLines AsEchoMail(const TConfig& config, const TextLines& text, const EchoSignature& signature)
{
    TextLines lines = IdLines(config, signature.IdAddress);
    Append(lines, text);
    Append(lines, {"", OwnTearLine(), Format(" * Origin: %s (%s)", signature.Origin, signature.OriginAddress)});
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
