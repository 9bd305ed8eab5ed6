#include "mailer/modem/fax.h"

#include "records/support/path.h"

#include <utility>

namespace {

constexpr uint8_t Etx = 0x03, Dle = 0x10, Dc2 = 0x12;

constexpr int MaxFaxNumber = 999;
constexpr uint64_t LargestFalsePage = 256;
constexpr size_t WriteSize = 1024;
constexpr size_t MaxLineLength = 254;
constexpr int MaxPostPageLines = 5;

constexpr int64_t ResponseLimit = 10 * OneSecond, LineLimit = 5 * OneSecond, ResultLimit = 4 * OneSecond;
constexpr int64_t DataLimit = 15 * OneSecond, EscapeLimit = 4 * OneSecond;

// The modem delivers each byte with its first bit last.
constexpr std::array<char, 256> SwapTable = [] {
    std::array<char, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        for (unsigned bit = 0; bit < 8; ++bit)
            table[byte] = static_cast<char>(table[byte] | (byte >> bit & 1) << (7 - bit));
    }
    return table;
}();

} // namespace

bool TFax::faxreceive()
{
    Modem = {.Connected = true};
    PagesStored = 0;

    Step step = Step::Continue;
    for (int page = 1; step == Step::Continue; ++page) {
        step = get_fax_file(page);
        Log.Write(">FAX get_fax_file returns = %d", step);
    }
    if (step == Step::HungUp)
        Log.Write(" FAX Received %d pages", PagesStored);
    else
        Log.Write(" FAX Error during transmission");
    return step == Step::HungUp;
}

TFax::Step TFax::get_fax_file(int page)
{
    Log.Write(">FAX [get_fax_file]");
    if (const Step step = faxmodem_receive_page(); step != Step::Continue)
        return step;

    // Chosen at the last moment, since another line may be receiving too.
    if (page == 1 && !ChooseNumber()) {
        Log.Write("!FAX Couldn't create output file");
        return Step::Error;
    }
    const std::string name = Format("%sfax%03d%02d.fax", Directory, FaxNumber, page);
    File file(name, OpenMode::CreateNew, PublicFile);
    if (!file) {
        Log.Write("!FAX Couldn't create output file %s", name);
        return Step::Error;
    }
    if (page == 1)
        Log.Write(" FAX Connect with %s", Modem.RemoteId);

    const Step step = read_g3_stream(file);
    if (file.Size() > LargestFalsePage) {
        Log.Write(" FAX File received %s (%lub)", name, file.Size());
        ++PagesStored;
    } else {
        RemoveFile(name);
    }
    return step;
}

// The first number that has no page at all. An earlier fax may have lost just its first.
bool TFax::ChooseNumber()
{
    const std::vector<std::string> names = ListDirectory(Directory.empty() ? "." : Directory);
    for (; FaxNumber <= MaxFaxNumber; ++FaxNumber) {
        const std::string prefix = Format("fax%03d", FaxNumber);
        if (std::ranges::none_of(names, [&](auto& name) { return name.starts_with(prefix) && name.ends_with(".fax"); }))
            return true;
    }
    return false;
}

TFax::Step TFax::faxmodem_receive_page()
{
    Modem.OkSeen = Modem.ConnectSeen = false;
    Log.Write(">FAX Waiting for OK  [faxmodem_receive_page]");
    if (const Step step = Await(Modem.OkSeen); step != Step::Continue)
        return step;

    Com.SendBytes("AT+FDR\r");
    Log.Write(">FAX AT+FDR  [faxmodem_receive_page]");
    Log.Write(">FAX Waiting for CONNECT  [faxmodem_receive_page]");
    return Await(Modem.ConnectSeen);
}

// Reads the modem's lines until one of them sets `seen`.
TFax::Step TFax::Await(const bool& seen)
{
    for (const Deadline deadline = TimerSet(ResponseLimit); !TimeUp(deadline) && !Com.Abort;) {
        const std::string line = get_faxline(LineLimit);
        if (!line.empty())
            Log.Write("> Response from peer: %s", line);
        Modem.parse_text_response(line);
        if (seen || EndOfCall() != Step::Continue)
            return EndOfCall();
    }
    return Step::Error;
}

TFax::Step TFax::EndOfCall() const
{
    if (Modem.Failed || Modem.Hangup.value_or(0) != 0)
        return Step::Error;
    return Modem.Hangup ? Step::HungUp : Step::Continue;
}

TFax::Step TFax::read_g3_stream(File& file)
{
    Log.Write(">FAX [read_g3_stream]");
    Modem.PageStatus = Modem.PostPage = std::nullopt;
    if (!ReadPageData(file)) {
        Log.Write("!FAX Error receiving page");
        get_modem_result_code();
        return Step::Error;
    }
    Log.Write(">FAX Waiting for +FET/+FHNG  [read_g3_stream]");
    return ReadPostPage();
}

// A page ends with DLE ETX, or with the carrier if the modem shows one.
bool TFax::ReadPageData(File& file)
{
    Com.ClearInbound();
    const bool watchCarrier = Com.Carrier();
    if (!watchCarrier)
        Log.Write(">FAX modem doesn't assert DCD [read_g3_stream]");
    Log.Write(">FAX DC2  [read_g3_stream]");
    Com.SendByte(Dc2);

    std::string data;
    const auto finish = [&] { return file.Write(data) && file.Sync(); };
    while (true) {
        std::optional<uint8_t> byte = ReadByte(TimerSet(DataLimit), watchCarrier);
        if (!byte)
            return finish() && watchCarrier && !Com.Carrier();
        if (byte == Dle) {
            byte = ReadByte(TimerSet(EscapeLimit));
            if (byte == Etx)
                return finish();
            if (!byte) {
                (void)file.Truncate(0);
                return false;
            }
        }
        data += SwapTable[*byte];
        if (data.size() == WriteSize && !file.Write(std::exchange(data, {})))
            return false;
    }
}

TFax::Step TFax::ReadPostPage()
{
    for (int lines = 1; !Modem.PostPage; ++lines) {
        get_modem_result_code();
        if (Modem.PageStatus == 0 || lines > MaxPostPageLines)
            return Step::Error;
        if (EndOfCall() != Step::Continue)
            return EndOfCall();
    }
    return Step::Continue;
}

// Many modems show no carrier during a fax, so the channel's own wait is of no use without `needCarrier`.
std::optional<uint8_t> TFax::ReadByte(Deadline deadline, bool needCarrier)
{
    while (!needCarrier && !Com.BytesReady() && !Com.Abort && !TimeUp(deadline))
        TCom::SleepOn({&Com}, deadline);
    return Com.ReadByteUntil(deadline);
}

// The next line that is not empty, or as much of it as has come in time.
std::string TFax::get_faxline(int64_t hundredths)
{
    std::string line;
    for (const Deadline deadline = TimerSet(hundredths); line.size() < MaxLineLength && !TimeUp(deadline);) {
        const auto byte = ReadByte(deadline);
        if (!byte || (*byte == '\r' && !line.empty()))
            break;
        if (*byte != '\r' && *byte != '\n')
            line += static_cast<char>(*byte);
    }
    return line;
}

void TFax::get_modem_result_code()
{
    Modem.parse_text_response(get_faxline(ResultLimit));
}
