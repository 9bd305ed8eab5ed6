#pragma once

// The steps of a download that the file libraries and the offline packets have in common.

#include "bbs/context.h"
#include "mailer/transfer/transfer.h"
#include "records/support/coded_text.h"

class TPacker;

// The built-in choices of a download or an upload. Each is its key.
enum class TransferChoice : char {
    None = 0,
    Ascii = 'A',
    XModem = 'M',
    XModem1k = '1',
    ZModem = 'Z',
    Tag = 'T',
    External = 'F'
};
using TransferChoices = std::vector<TransferChoice>;

// How long so many bytes take on the caller's line.
struct TransferTime {
    TransferTime(const BbsContext& context, uint64_t bytes);

    uint64_t Minutes() const { return Total / 60; }
    uint64_t Seconds() const { return Total % 60; }
    uint64_t NearestMinute() const { return (Total + 30) / 60; }

    uint64_t Total; // seconds
};

// "Approximate download time: ..."
void ShowDownloadTime(const BbsContext& context, uint64_t minutes);

// "XMODEM", "XMODEM-1K" or "ZMODEM".
std::string_view ProtocolName(TransferChoice choice);
// One line of a list of choices. It takes the key and the name.
CodedText ChoiceLine();
void ListChoices(const BbsContext& context, const TransferChoices& choices, const CodedText& line = ChoiceLine());
// One key if the caller uses hot keys, else a short line; in upper case.
std::string ReadChoice(const BbsContext& context);

struct DownloadOption {
    TransferChoice Kind = TransferChoice::None; // None for Enter, and once the call is over
    std::string Key = {};                       // of an external protocol
};
// Asks until the answer is one of these. TransferChoice::External stands for the keys of all external protocols.
DownloadOption AskDownloadOption(const BbsContext& context, const TransferChoices& accepted);

// Lists the compressors and makes the caller's choice the current one. True, after the plea to wait, when one
// was chosen.
bool ChooseCompressor(const BbsContext& context, TPacker& packer);

// A transfer that is set up for the caller's line.
class TCallerTransfer : public TTransfer {
public:
    explicit TCallerTransfer(const BbsContext& context);

    // One whole download with a built-in protocol. ZModem announces the file as `name`, if that is given, and a
    // file that the receiver skips was not sent.
    bool SendFile(TransferChoice protocol, std::string_view path, std::string_view name = {});
};
