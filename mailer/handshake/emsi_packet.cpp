#include "mailer/handshake/emsi_packet.h"

#include "records/config/config.h"
#include "records/support/crc.h"
#include "records/support/format.h"
#include "records/support/product.h"
#include "records/support/text.h"

namespace {

constexpr size_t MaxTextLength = 47;

// Fields are counted from 1.
namespace Dat {
enum { Addresses = 2, Password = 3, Compatibility = 5, Mailer = 7, Version = 8, Serial = 9, MaxFields = 39 };
}
namespace Ici {
enum { Name = 1, Alias = 2, Location = 3, Password = 6, Terminal = 8, Capabilities = 10, Requests = 11 };
}

constexpr std::pair<std::string_view, uint16_t> ProtocolCodes[] = {
    {"DZA", Capability::ZedZip},
    {"ZMO", Capability::ZedZip},
    {"ZAP", Capability::ZedZap},
    {"JAN", Capability::Janus},
};

constexpr struct {
    size_t Field;
    std::string_view Word;
    bool CallerProfile::*Flag;
} IciOptions[] = {
    {Ici::Terminal, "AVT0", &CallerProfile::Avatar},     {Ici::Terminal, "AVT0", &CallerProfile::Ansi},
    {Ici::Terminal, "ANSI", &CallerProfile::Ansi},       {Ici::Terminal, "VT52", &CallerProfile::Ansi},
    {Ici::Terminal, "VT100", &CallerProfile::Ansi},      {Ici::Capabilities, "ASCII8", &CallerProfile::Ascii8},
    {Ici::Requests, "MORE", &CallerProfile::MorePrompt}, {Ici::Requests, "HOT", &CallerProfile::HotKeys},
    {Ici::Requests, "CLR", &CallerProfile::ClearScreen}, {Ici::Requests, "FSED", &CallerProfile::FullScreenEditor},
    {Ici::Requests, "MAIL", &CallerProfile::MailCheck},  {Ici::Requests, "FILE", &CallerProfile::FileCheck},
};

std::string Escape(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '{' || c == '}' || c == '[' || c == ']')
            escaped += Format("\\%02X", static_cast<uint8_t>(c));
        else
            escaped += c;
    }
    return escaped;
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (ToUpper(c) >= 'A' && ToUpper(c) <= 'F');
}

std::string Unescape(std::string_view text)
{
    std::string plain;
    while (!text.empty()) {
        const bool hex = text.size() >= 3 && text[0] == '\\' && IsHexDigit(text[1]) && IsHexDigit(text[2]);
        plain += hex ? static_cast<char>(LeadingNumber(text.substr(1, 2), 16)) : text[0];
        text.remove_prefix(hex ? 3 : text.starts_with("\\\\") ? 2 : 1);
    }
    return plain;
}

// The fields of a packet, or the sub-fields of a field. They are split before they are unescaped, so that
// an escaped brace or bracket is only text. A field that is missing reads as empty.
class Fields {
public:
    explicit Fields(std::string_view text, char open = '{', char close = '}')
    {
        for (size_t start = text.find(open); start != text.npos; start = text.find(open, start + 1)) {
            const size_t end = text.find(close, start);
            if (end == text.npos)
                break;
            Raw.push_back(text.substr(start + 1, end - start - 1));
        }
    }

    std::string operator[](size_t number) const { return number <= Raw.size() ? Unescape(Raw[number - 1]) : ""; }
    std::string Short(size_t number) const { return (*this)[number].substr(0, MaxTextLength); }
    uint32_t Number(size_t number) const { return static_cast<uint32_t>(LeadingNumber((*this)[number])); }

    // The sub-fields of the field that follows the one called `name`.
    std::optional<Fields> Extension(std::string_view name) const
    {
        const size_t count = std::min<size_t>(Raw.size(), Dat::MaxFields);
        for (size_t i = Dat::Serial; i < count; ++i) {
            if (EqualsNoCase(Raw[i], name))
                return Fields(i + 1 < count ? Raw[i + 1] : "", '[', ']');
        }
        return std::nullopt;
    }

private:
    std::vector<std::string_view> Raw;
};

std::string OwnAddresses(const TConfig& cfg)
{
    std::string list;
    for (const ADDRESS& address : cfg.Addresses.Entries())
        list += (list.empty() ? "" : " ") + address.Numbers().Text(address.Domain);
    return list;
}

std::string ProgramOf(const Fields& fields)
{
    const std::string serial = fields[Dat::Serial];
    const std::string program = fields[Dat::Mailer] + " " + fields[Dat::Version] + (serial.empty() ? "" : "/" + serial);
    return program.substr(0, MaxTextLength);
}

} // namespace

uint32_t EmsiFrameType::Crc(std::string_view body) const
{
    return CrcDigits == 4 ? StringCrc16(body, StringCrc16(Name)) : StringCrc32(body, StringCrc32(Name));
}

std::string BuildEmsiDat(const TConfig& cfg, std::string_view password, const Traffic& waiting, time_t now)
{
    return Format("{EMSI}{%s}{%s}{8N1,PUA}", Escape(OwnAddresses(cfg)), Escape(password)) +
           Format("{%sZAP,ZMO,ARC,XMA}", cfg.UseJanus == 1 ? "JAN," : "") +
           Format("{%02X}{%s/Linux}{%s}{}", OwnProductCode, ProductName, ProductVersion) +
           Format("{IDENT}{[%s][%s][%s][%s][9600][%s]}", Escape(cfg.SystemName), Escape(cfg.Location),
                  Escape(cfg.SysopName), Escape(cfg.PhoneNumber), Escape(cfg.NodelistFlags)) +
           Format("{TRX#}{[%08lX]}", now) +
           Format("{MTX#}{[%u][%lu][%u][%lu]}", waiting.MailFiles, waiting.MailBytes, waiting.OtherFiles,
                  waiting.OtherBytes);
}

Greeting ParseEmsiDat(std::string_view text)
{
    const Fields fields(text);
    Greeting greeting;

    const std::string addresses = fields[Dat::Addresses];
    for (const std::string_view address : SplitWords(addresses, " ,"))
        greeting.Addresses.Add(address);
    greeting.Password = fields[Dat::Password];

    for (const auto& [code, capability] : ProtocolCodes) {
        if (fields[Dat::Compatibility].find(code) != std::string::npos)
            greeting.Capabilities |= capability;
    }

    if (const auto identity = fields.Extension("IDENT")) {
        greeting.System = identity->Short(1);
        greeting.Location = identity->Short(2);
        greeting.Sysop = identity->Short(3);
        greeting.Program = ProgramOf(fields);
    }
    if (const auto transaction = fields.Extension("TRX#"))
        greeting.Transaction = transaction->Short(1);
    if (const auto counts = fields.Extension("MTX#"))
        greeting.Waiting = Traffic{counts->Number(1), counts->Number(2), counts->Number(3), counts->Number(4)};
    return greeting;
}

std::string MaskEmsiPassword(std::string_view bytes)
{
    std::string masked(bytes);
    size_t position = 0;
    for (int field = 0; field < Dat::Password; ++field, ++position) {
        position = masked.find('{', position);
        if (position == masked.npos)
            return masked;
    }
    for (; position < masked.size() && masked[position] != '}'; ++position)
        masked[position] = '*';
    return masked;
}

std::string BuildEmsiIsi(const TConfig& cfg, time_t now)
{
    return Format("{%s/Linux,%s}{%s}{%s}{%s}{%08lX}{}{}{}{}", ProductName, ProductVersion, Escape(cfg.SystemName),
                  Escape(cfg.Location), Escape(cfg.SysopName), now);
}

void ParseEmsiIci(std::string_view text, CallerProfile& caller)
{
    const Fields fields(text);
    caller.IemsiLogin = true;
    caller.IemsiName = fields.Short(Ici::Name);
    caller.IemsiAlias = fields.Short(Ici::Alias);
    caller.IemsiLocation = fields.Short(Ici::Location);
    caller.IemsiPassword = fields.Short(Ici::Password);
    for (const auto& [field, word, flag] : IciOptions)
        caller.*flag |= ContainsNoCase(fields[field], word);
}
