/*
 * Holds what a transfer needs besides its protocol: the time it takes, the menus of choices, and
 * the link between a caller's session and the transfer code. An answer is read by ReadChoice and
 * matched by OptionFor against what the command accepts, and the result goes back as a
 * DownloadOption. TCallerTransfer then takes line, log and speed from the context and sends by the
 * chosen protocol.
 */
#include "bbs/files/sending.h"

#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/protocol.h"
#include "records/config/config.h"
#include "records/config/packer.h"

namespace {

constexpr uint32_t BitsPerByte = 10; // with the start and the stop bit

struct ChoiceNames {
    TransferChoice Kind;
    std::string_view Protocol, Listed;
};

// Searched by Kind, so the order is free. A choice that is missing here gets empty names.
constexpr ChoiceNames Names[] = {
    {TransferChoice::Ascii, "ASCII", "ASCII (continuos dump)"},
    {TransferChoice::XModem, "XMODEM", "XMODEM (Checksum/CRC)"},
    {TransferChoice::XModem1k, "XMODEM-1K", "XMODEM-1K"},
    {TransferChoice::ZModem, "ZMODEM", "ZMODEM"},
    {TransferChoice::Tag, "", "Tag file(s) for later download"},
};

ChoiceNames NamesOf(TransferChoice choice)
{
    const auto found = std::ranges::find(Names, choice, &ChoiceNames::Kind);
    return found != std::end(Names) ? *found : ChoiceNames{};
}

// Turns a typed answer into an option, or nothing if it fits none. The answer must not be empty,
// since its first letter is read; AskDownloadOption sees to that.
std::optional<DownloadOption> OptionFor(const BbsContext& context, const std::string& answer,
                                        const TransferChoices& accepted)
{
    const auto accepts = [&](TransferChoice choice) { return std::ranges::count(accepted, choice) != 0; };
    const auto choice = static_cast<TransferChoice>(answer.front());
    // The protocol records are read only where external protocols are accepted at all.
    const bool isExternal = accepts(TransferChoice::External) && TProtocol(context.Cfg.SystemDirectory()).Read(answer);
    // A longer key of an external protocol may begin with that of a built-in one.
    if (isExternal && (answer.size() > 1 || !accepts(choice)))
        return DownloadOption{TransferChoice::External, answer};
    if (accepts(choice))
        return DownloadOption{choice, answer};
    return std::nullopt;
}

} // namespace

TransferTime::TransferTime(const BbsContext& context, uint64_t bytes) :
    Total(bytes / std::max(context.Speed / BitsPerByte, 1u))
{
}

void ShowDownloadTime(const BbsContext& context, uint64_t minutes)
{
    if (minutes == 0)
        context.Embedded.Printf("\n" IN_LIGHT_GREEN "Approximate download time: < 1 minute.\n\n");
    else
        context.Embedded.Printf("\n" IN_LIGHT_GREEN "Approximate download time: %ld minutes.\n\n", minutes);
}

std::string_view ProtocolName(TransferChoice choice)
{
    // The view outlives the temporary it comes from, because it points to a literal in the table.
    return NamesOf(choice).Protocol;
}

CodedText ChoiceLine()
{
    return "  " IN_LIGHT_CYAN "%s ... " IN_YELLOW "%s\n";
}

void ListChoices(const BbsContext& context, const TransferChoices& choices, const CodedText& line)
{
    for (const TransferChoice choice : choices)
        context.Embedded.BufferedPrintf(line, std::string(1, static_cast<char>(choice)), NamesOf(choice).Listed);
}

std::string ReadChoice(const BbsContext& context)
{
    constexpr size_t MaxLength = 9;
    TEmbedded& terminal = context.Embedded;
    // With hot keys a single key is the whole answer, so longer keys can only be typed without
    // them.
    const std::string answer = terminal.HotKeys ? terminal.Input(1, InputHotKey) : terminal.Input(MaxLength);
    // A lost session gives the same empty answer as RETURN, which lets the asking loops end.
    return terminal.AbortSession() ? "" : strupr(answer);
}

DownloadOption AskDownloadOption(const BbsContext& context, const TransferChoices& accepted)
{
    for (;;) {
        context.Embedded.Printf("\n" IN_LIGHT_CYAN "Choose a download option (or RETURN to exit): ");
        const std::string answer = ReadChoice(context);
        if (answer.empty())
            return {};
        if (const auto option = OptionFor(context, answer, accepted))
            return *option;
    }
}

// On true, `packer` holds the record that the caller chose. On false it holds whatever was read
// last, as the listing moves through the same object.
bool ChooseCompressor(const BbsContext& context, TPacker& packer)
{
    TEmbedded& terminal = context.Embedded;
    terminal.BufferedPrintf("\n\n");
    for (bool more = packer.First(); more; more = packer.Next())
        terminal.BufferedPrintf(ChoiceLine(), packer.Key, packer.Display);

    std::string key;
    do {
        terminal.Printf("\n" IN_LIGHT_CYAN "Choose a compression option (or RETURN to exit): ");
        key = terminal.Input(packer.Key.MaxLength);
        if (key.empty() || terminal.AbortSession())
            return false;
    } while (!packer.Read(key));

    terminal.Printf("\n" IN_YELLOW "Please wait while compressing your mail packet.\n");
    return true;
}

// Com and Logger point into the context's objects, which must therefore outlive the transfer.
TCallerTransfer::TCallerTransfer(const BbsContext& context)
{
    Com = &context.Embedded.RemoteCom;
    Logger = &context.Log;
    Progress = context.Progress;
    Speed = context.Speed;
    Telnet = context.Cfg.ZModemTelnet;
    TaskNumber = context.Embedded.Line;
    Port = context.Cfg.ModemPort.Str();
}

bool TCallerTransfer::SendFile(TransferChoice protocol, std::string_view path, std::string_view name)
{
    switch (protocol) {
    case TransferChoice::Ascii: return SendASCIIDump(path);
    case TransferChoice::XModem: return SendXModem(path);
    case TransferChoice::XModem1k: return Send1kXModem(path);
    case TransferChoice::ZModem:
        // Only ZModem passes on `name`; the other protocols here are given just the path.
        if (!SendZModem(path, name))
            return false;
        SendZModem();
        // A transfer can succeed and still have its file skipped. That counts as not sent.
        return !Skipped;
    default: return false;
    }
}
