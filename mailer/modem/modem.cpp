#include "mailer/modem/modem.h"

#include "mailer/modem/dial_prefix.h"
#include "records/nodes/node_flags.h"
#include "records/nodes/nodes.h"
#include "records/support/text.h"

#include <utility>

namespace {

constexpr Rect ModemArea{2, 49, 11, 78};
constexpr int PaneLineLength = 28;

constexpr size_t MaxLineLength = 63;
constexpr int64_t ShortPause = 10, LongPause = 50;
constexpr std::string_view ConnectWord = "CONNECT";
constexpr uint32_t PlainConnectSpeed = 300;

uint32_t ConnectSpeed(std::string_view line)
{
    const int64_t speed = LeadingNumber(line.substr(ConnectWord.size()));
    return speed > 0 && speed <= UINT32_MAX ? static_cast<uint32_t>(speed) : PlainConnectSpeed;
}

// "CONNECT 2400/ARQ" becomes "Connect 2400/Arq".
std::string Capitalised(std::string_view line)
{
    std::string text;
    for (const char c : line)
        text += text.empty() || text.back() == ' ' || text.back() == '/' ? ToUpper(c) : ToLower(c);
    return text;
}

std::string_view WithoutPlus(std::string_view number)
{
    return number.starts_with('+') ? number.substr(1) : number;
}

// A modem dials digits. A text without any, such as a private node's "-Unpublished-", is no number. Nor is
// the nodelist's stand-in for a node that is reached over the Internet only, "000-" and its IP address: 000
// is an emergency number in some countries.
bool IsNumber(std::string_view number)
{
    return std::ranges::any_of(number, IsDigit) && !WithoutPlus(number).starts_with("000-");
}

// Reads the node that an address names. A number that held modem commands counts as one, so that Poll can say
// why it refuses it.
DialResult ReadCallee(TNodes& node, std::string_view target)
{
    if (!IsNodeAddress(target))
        return IsNumber(target) ? DialResult::Dialled : DialResult::NoNumber;
    if (!node.Read(target, NodeLookup::WithNodelist))
        return DialResult::NoNumber;
    if (EqualsNoCase(node.ListedAs, "Down"))
        return DialResult::Down;
    if (EqualsNoCase(node.ListedAs, "Hold"))
        return DialResult::Held;
    return IsNumber(node.Phone) || node.SuspectPhone ? DialResult::Dialled : DialResult::NoNumber;
}

} // namespace

TModem::TModem(const TConfig& cfg, TLog& log, bool daemon) :
    Device(cfg.ModemPort), LockSpeed(cfg.LockSpeed != 0), Speed(cfg.BaudRate), Cfg(cfg), Log(log)
{
    if (!cfg.RingMessage.empty())
        RingText = cfg.RingMessage;
    if (!daemon)
        Window.emplace(ModemArea, Colour::Cyan, PaneLineLength, Pane::Start::AtBottom);
}

TModem::~TModem()
{
    Serial.SetDTR(false);
    Serial.SetRTS(false);
}

bool TModem::Initialize()
{
    Line.clear();
    Serial.Device = Device;
    Serial.Speed = Speed;
    if (!Serial.Initialize())
        return false;
    if (!Serial.Carrier()) {
        Serial.SetDTR(false);
        Serial.SetRTS(true);
    }
    return true;
}

void TModem::SendCommand(std::string_view command)
{
    for (const char c : Format("%s%s|", Emulation ? "" : "^", command)) {
        switch (c) {
        case '^': Serial.SetDTR(true); break;
        case 'v': Serial.SetDTR(false); break;
        case '|': Serial.SendByte('\r'); break;
        case '`':
        case '~': break;
        default: Serial.SendByte(c); continue;
        }
        Pause(c == '~' ? LongPause : ShortPause);
    }
}

ModemResponse TModem::GetResponse()
{
    ModemResponse response = ModemResponse::None;
    // One bufferful at most, so that a babbling line cannot keep the operator's keys waiting.
    for (size_t left = Serial.BytesReady() ? Serial.RxBytes() : 0; left > 0 && response == ModemResponse::None;
         --left) {
        const char byte = static_cast<char>(Serial.ReadByteUntil(TimerSet(0)).value_or(0));
        if (Emulation)
            Echo(byte);
        if (byte == '\r' || Line.size() == MaxLineLength)
            response = EndLine();
        else if (static_cast<signed char>(byte) >= ' ')
            Line += byte;
    }
    if (response == ModemResponse::Connect && !LockSpeed)
        Serial.SetParameters(Speed, 8, 'N', 1);
    return response;
}

// Only commands are echoed. Two idle direct lines would bounce anything else between them for ever.
void TModem::Echo(char byte)
{
    if (StartsWithNoCase(Line, "AT"))
        Serial.SendByte(byte);
    else if (EqualsNoCase(Line + byte, "AT"))
        Serial.SendBytes(Line + byte);
}

ModemResponse TModem::EndLine()
{
    std::string line = std::exchange(Line, {});
    if (line.empty())
        return ModemResponse::None;

    if (Emulation && (StartsWithNoCase(line, "ATD") || EqualsNoCase(line, "ATA"))) {
        Show(line);
        Pause(ShortPause);
        line = Format("%s %lu", ConnectWord, Serial.Speed);
        Serial.SendBytes(Format("\r\n%s\r\n", line));
        Serial.SetDTR(true);
    } else if (Emulation && StartsWithNoCase(line, "AT")) {
        Serial.SendBytes("\r\nOK\r\n");
    }
    Show(line);

    const ModemResponse response = Classify(line);
    if (response == ModemResponse::Connect)
        Speed = ConnectSpeed(line);
    if (response != ModemResponse::None && response != ModemResponse::Ok && response != ModemResponse::Error) {
        LastResponse = Capitalised(line);
        Log.Write("+%s", LastResponse);
    }
    return response;
}

ModemResponse TModem::Classify(std::string_view line) const
{
    using enum ModemResponse;
    const std::pair<std::string_view, ModemResponse> responses[] = {
        {"OK", Ok},
        {"ERROR", Error},
        {RingText, Ring},
        {"FAX", Fax},
        {"+FCON", Fax},
        {"BUSY", NoConnection},
        {"NO ANSWER", NoConnection},
        {"NO CARRIER", NoConnection},
    };
    for (const auto& [text, response] : responses) {
        if (EqualsNoCase(line, text))
            return response;
    }
    return StartsWithNoCase(line, ConnectWord) ? Connect : None;
}

void TModem::Show(std::string_view line)
{
    if (Window)
        Window->AddLine(line);
}

DialResult TModem::Poll(std::string_view target)
{
    const std::string directory = Cfg.InSystemDirectory(Cfg.NodelistPath);
    TNodes node(directory);
    if (const DialResult callee = ReadCallee(node, target); callee != DialResult::Dialled)
        return callee;

    std::string command = Cfg.DialCommand.Str();
    std::string number(WithoutPlus(target));
    if (IsNodeAddress(target)) {
        Log.Write("*Processing %s - %s", node.Address, node.SystemName);
        if (node.SuspectPhone) {
            Log.Write("!The nodelist's number for %s holds modem commands, not dialing", node.Address);
            return DialResult::Refused;
        }
        command = DialCommandFor(node);
        number = WithoutPlus(node.Phone);
    }
    number = TranslatePrefix(number, ReadFile(JoinPath(directory, "cost.cfg")).value_or(""));

    Log.Write(":Dialing %s", number);
    SendCommand(Emulation ? "RING" : Format(command, number));
    return DialResult::Dialled;
}

// The node's own, else the one for its nodelist flags, else the line's.
std::string TModem::DialCommandFor(const TNodes& node) const
{
    if (!node.DialCommand.empty())
        return node.DialCommand.Str();
    TNodeFlags flags(Cfg.SystemDirectory());
    return flags.Read(node.NodelistFlags) && !flags.Command.empty() ? flags.Command.Str() : Cfg.DialCommand.Str();
}

std::string_view NotDialledNotice(DialResult result)
{
    switch (result) {
    case DialResult::NoNumber: return "!No number to dial for %s";
    case DialResult::Down: return "!%s is down in the nodelist, not dialing";
    case DialResult::Held: return "!%s is held in the nodelist, its mail waits until it calls";
    default: return {};
    }
}

DialResult CheckCallee(const TConfig& cfg, std::string_view target)
{
    TNodes node(cfg.InSystemDirectory(cfg.NodelistPath));
    return ReadCallee(node, target);
}
