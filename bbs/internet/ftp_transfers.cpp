// The FTP commands that need a data connection.

#include "bbs/internet/ftp_client.h"

#include "bbs/files/catalog.h"
#include "bbs/files/file_names.h"
#include "bbs/files/user_directory.h"
#include "bbs/internet/server_text.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "mailer/transfer/file_offer.h"
#include "records/config/config.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

namespace {

enum ReplyCode { AlreadyOpen = 125, Opening = 150, Okay = 200 };

constexpr bool IsSuccess(int code)
{
    return code / 100 == Okay / 100;
}

constexpr size_t BlockSize = 2048, BytesPerMark = 1024;
constexpr size_t LongestNameList = 1 << 20;

// Shows how a transfer gets on, and at its end how fast it was.
class Meter {
public:
    Meter(TEmbedded& terminal, bool hashMarks) : Terminal(terminal), HashMarks(hashMarks) {}

    void Count(size_t bytes)
    {
        const size_t marks = (Total + bytes) / BytesPerMark - Total / BytesPerMark;
        Total += bytes;
        if (HashMarks)
            Terminal.BufferBytes(std::string(marks, '#'));
        Terminal.UnbufferBytes();
    }

    void Report(std::string_view moved) const
    {
        const uint64_t seconds = std::max<time_t>(Now() - Start, 1);
        if (HashMarks && Total >= BytesPerMark)
            Terminal.BufferedPrintf("\n");
        Terminal.Printf("%lu bytes %s in %lu seconds (%lu bytes/sec.).\n", Total, moved, seconds, Total / seconds);
    }

    uint64_t Total = 0;

private:
    TEmbedded& Terminal;
    const bool HashMarks;
    const time_t Start = Now();
};

// Empty without a name.
std::string RequestFor(std::string_view verb, std::string_view name)
{
    return name.empty() ? "" : Format("%s %s", verb, name);
}

} // namespace

void TFtpClient::List(const Typed& typed)
{
    ServerText text;
    const auto show = [&](std::string_view bytes) {
        Embedded.BufferBytes(text.Pass(bytes));
        return true;
    };
    SetType(false);
    Transfer(typed.First.empty() ? "LIST" : RequestFor("LIST", typed.First),
             [&](THostLink& data) { return Receive(data, false, show); });
}

void TFtpClient::FTP_GET(const Typed& typed)
{
    SetType(Binary);
    if (typed.First.empty())
        Transfer({}, {});
    else
        Fetch(typed.First, typed.Second.empty() ? typed.First : typed.Second);
}

void TFtpClient::FTP_MGET(const Typed& typed)
{
    std::string names;
    const auto gather = [&](std::string_view bytes) { return names.append(bytes).size() <= LongestNameList; };
    const auto receiveNames = [&](THostLink& data) { return Receive(data, false, gather); };
    SetType(false);
    if (!Transfer(RequestFor("NLST", typed.First), receiveNames, Replies::Hidden))
        return;

    SetType(Binary);
    for (const std::string_view name : SplitLines(names)) {
        if (!name.empty() && Server.IsUp() && !Embedded.AbortSession())
            Fetch(name, name, true);
    }
}

void TFtpClient::FTP_PUT(const Typed& typed)
{
    // STOR empties the server's file, so ours is opened first.
    File file;
    if (!typed.First.empty()) {
        const std::string_view name = FileNameOf(typed.Second.empty() ? typed.First : typed.Second);
        const UserDirectory home(Cfg.HomePath, User);
        const auto path = home ? FindInDirectory(home.Path(), name) : std::nullopt;
        if (!path || !IsRegularFile(*path, Links::DoNotFollow) || !file.Open(*path, OpenMode::Read))
            return Complain("Can't open", name);
    }
    SetType(Binary);
    Transfer(RequestFor("STOR", typed.First), [&](THostLink& data) { return Send(data, file); });
}

void TFtpClient::SetType(bool binary)
{
    Ask(binary ? "TYPE I" : "TYPE A", Replies::Hidden);
}

void TFtpClient::Fetch(std::string_view remote, std::string_view local, bool logsReply)
{
    const std::string_view name = FileNameOf(local);
    const UserDirectory home(Cfg.HomePath, User);
    File file;
    if (!home || !IsPlainFileName(name) ||
        !file.Open(home.Path() + FreeFileName(home.Path(), name), OpenMode::CreateNew))
        return Complain("Can't create", local);

    const auto store = [&](std::string_view bytes) {
        const bool stored = file.Tell() + bytes.size() <= MaxTransferSize && file.Write(bytes);
        if (!stored)
            Complain("Can't write", name);
        return stored;
    };
    const bool fetched = Transfer(RequestFor("RETR", remote), [&](THostLink& data) {
        if (std::string_view text = LastReply; logsReply && !NextWord(text).empty())
            Log.Write("+%s", text);
        Log.Write(" Receiving %s", file.Path());
        return Receive(data, HashMarks, store) && file.Sync();
    });
    if (fetched)
        TagFetched(file.Path(), file.Size());
    else
        RemoveFile(file.Path());
}

void TFtpClient::TagFetched(std::string_view path, uint64_t size)
{
    FILETAG tag;
    tag.Library = FtpLibrary;
    tag.Name = FileNameOf(path);
    tag.Path = path;
    tag.Size = static_cast<uint32_t>(size);
    tag.DeleteAfter = 1;
    User.FileTag.Add(tag);

    Log.Write("+Received %s, %lu bytes", path, size);
    Embedded.Printf(IN_LIGHT_GREEN "The file %s is tagged for download\n", tag.Name);
    Log.Write(":Tagged file %s, library %s", tag.Name, tag.Library);
}

// True when all bytes were moved and the server says so too. An empty request gets no further than the port.
bool TFtpClient::Transfer(std::string_view request, const DataMover& move, Replies replies)
{
    THostLink data(Embedded);
    if (!OfferPort(data, replies) || request.empty())
        return false;
    if (const int code = Ask(request, replies); code != Opening && code != AlreadyOpen)
        return false;

    const bool moved = AwaitServer(data) && move(data);
    data.ClosePort();
    if (!moved && !Embedded.AbortSession())
        Complain("Transfer failed:", request);
    return IsSuccess(GetResponse(replies)) && moved;
}

bool TFtpClient::OfferPort(THostLink& data, Replies replies)
{
    // The other lines draw on the same ports.
    const uint16_t firstTried = DataPort;
    bool listening = false;
    do {
        listening = data.Initialize(DataPort);
        DataPort = DataPort + DataPortStep > LastDataPort ? FirstDataPort : DataPort + DataPortStep;
    } while (!listening && DataPort != firstTried);
    if (!listening) {
        Complain("No port is free for", "the transfer");
        return false;
    }

    std::string address = Control.HostAddressText;
    std::ranges::replace(address, '.', ',');
    return Ask(Format("PORT %s,%u,%u", address, data.HostPort >> 8, data.HostPort & 0xFF), replies) == Okay;
}

bool TFtpClient::AwaitServer(THostLink& data)
{
    for (const Deadline limit = TimerSet(TTcpip::ConnectLimit); !TimeUp(limit) && Control.IsLive();) {
        // A server that has its last reply out has either connected by now, or never will.
        const bool replied = Control.BytesReady();
        if (data.WaitClient(Control.RemoteAddress))
            return true;
        if (replied)
            break;
    }
    return false;
}

bool TFtpClient::Receive(THostLink& data, bool hashMarks, const std::function<bool(std::string_view)>& take)
{
    Meter meter(Embedded, hashMarks);
    const bool whole = data.ReceiveAll([&](std::string_view bytes) {
        const bool taken = take(bytes);
        meter.Count(bytes.size());
        return taken;
    });
    meter.Report("received");
    return whole;
}

bool TFtpClient::Send(THostLink& data, const File& file)
{
    Meter meter(Embedded, HashMarks);
    const uint64_t size = file.Size();
    while (meter.Total < size && data.IsLive()) {
        const std::string block = file.ReadAt(meter.Total, BlockSize).value_or("");
        if (block.empty())
            break;
        data.SendBytes(block);
        meter.Count(block.size());
    }
    meter.Report("sent");
    return meter.Total >= size && data.Carrier();
}

void TFtpClient::Complain(std::string_view trouble, std::string_view name)
{
    Embedded.Printf(IN_LIGHT_RED "%s %s\n", trouble, name);
    Log.Write("!%s %s", trouble, name);
}
