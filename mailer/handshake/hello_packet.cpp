#include "mailer/handshake/hello_packet.h"

#include "mailer/handshake/product_names.h"
#include "records/config/config.h"
#include "records/support/format.h"

namespace {

constexpr uint16_t HelloSignal = 0x6F;
constexpr uint16_t OwnMajorVersion = 2, OwnMinorVersion = 99;
constexpr uint16_t OwnCapabilities =
    Capability::Basic | Capability::ZedZip | Capability::ZedZap | Capability::FileRequests;

// This one product writes a minor version of 0 as the digit.
constexpr uint16_t OpusProductCode = 5;

std::string ProgramOf(const HELLO& hello)
{
    const uint16_t code = hello.ProductCode;
    const std::string name =
        code < ProductNames.size() ? std::string(ProductNames[code]) : Format("Program '%02x'", code);
    const uint16_t minor = code == OpusProductCode && hello.MinorVersion == '0' ? 0 : hello.MinorVersion.Value();
    return Format("%s Version %d.%02d", name, hello.MajorVersion, minor);
}

} // namespace

HELLO BuildHello(const TConfig& cfg, std::string_view password, const Traffic& waiting, time_t now)
{
    const NetAddress own = cfg.Addresses.Main();
    HELLO hello{
        .Signal = HelloSignal,
        .HelloVersion = 1,
        .ProductCode = OwnProductCode,
        .MajorVersion = OwnMajorVersion,
        .MinorVersion = OwnMinorVersion,
        .Zone = own.Zone,
        .Net = own.Net,
        .Node = own.Node,
        .Point = own.Point,
        .MailFiles = static_cast<uint16_t>(waiting.MailFiles),
        .OtherFiles = static_cast<uint16_t>(waiting.OtherFiles),
        .Capabilities = OwnCapabilities,
        .Transaction = static_cast<uint32_t>(now),
        .MailBytes = waiting.MailBytes,
        .OtherBytes = waiting.OtherBytes,
    };
    hello.SystemName = cfg.SystemName.View();
    hello.SysopName = cfg.SysopName.View();
    hello.Password.AssignUnterminated(password);
    if (cfg.UseJanus == 1)
        hello.Capabilities |= Capability::Janus;
    return hello;
}

Greeting ParseHello(const HELLO& hello)
{
    Greeting greeting{
        .Password = hello.Password.Str(),
        .Capabilities = static_cast<uint16_t>(hello.Capabilities | Capability::Basic),
        .System = hello.SystemName.Str(),
        .Sysop = hello.SysopName.Str(),
        .Program = ProgramOf(hello),
    };
    greeting.Addresses.Add(NetAddress{hello.Zone, hello.Net, hello.Node, hello.Point});
    if (hello.ProductCode == OwnProductCode) {
        greeting.Waiting = Traffic{hello.MailFiles, hello.MailBytes, hello.OtherFiles, hello.OtherBytes};
        if (hello.Transaction != 0)
            greeting.Transaction = Format("%08lX", hello.Transaction);
    }
    return greeting;
}
