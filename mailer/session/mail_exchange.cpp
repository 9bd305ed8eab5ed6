/*
 * Moves files both ways over one line, with Janus in a single run or with ZModem in batches that
 * alternate between the two sides. The outgoing queue is filled from the remote's addresses, and
 * an entry is removed once its transfer has succeeded. Sends, whether of queued files, requested
 * files or the report, pass through Send in a ZModem session, which keeps the tally. A failure
 * clears Complete, and later ZModem steps cannot set it again.
 */
#include "mailer/session/mail_exchange.h"

#include "mailer/session/file_requests.h"
#include "mailer/transfer/janus.h"
#include "mailer/transfer/packet_name.h"
#include "records/support/path.h"

#include <unistd.h>

MailExchange::MailExchange(const TransferLine& line, const TConfig& cfg, const TAddress& remote,
                           std::string_view inbound) :
    Cfg(cfg),
    Remote(remote), Inbound(JoinPath(inbound, "")), Queue(cfg)
{
    // Assigns just the TransferLine part of the transfer object, so its other settings stay as
    // constructed.
    static_cast<TransferLine&>(Transfer) = line;
    Transfer.Telnet = cfg.ZModemTelnet == 1;
}

void MailExchange::RunJanus()
{
    if (!Connected()) {
        Complete = false;
        return;
    }
    ClearAttempts();
    // Janus gets the files of all addresses in one queue, whereas SendQueue works through one
    // address at a time.
    for (const ADDRESS& address : Remote.Entries())
        Queue.Add(address.Numbers(), address.Domain);

    TJanus janus;
    static_cast<TransferLine&>(janus) = Transfer;
    janus.InboundPath = Inbound;
    janus.OutboundQueue = &Queue;
    janus.Transfer();
    Complete = janus.Complete;
    Received = {janus.FilesReceived, janus.BytesReceived};
    Sent = {janus.FilesSent, janus.BytesSent};
}

void MailExchange::CallWithZModem()
{
    if (Connected()) {
        ClearAttempts();
        SendQueue();
        EndBatch();
    }
    ReceiveBatch();
    // A remote that has sent a request of its own waits for one more batch.
    if (Connected())
        EndBatch();
}

void MailExchange::AnswerWithZModem(std::string_view reportPassword)
{
    // Taking the requests comes before the connection check, so the request lists are deleted even
    // when the line has dropped.
    const std::vector<std::string> requests = TakeRequests(ReceiveBatch());
    if (!Connected())
        return;
    SendQueue();
    if (!requests.empty())
        ServeRequests(requests, reportPassword);
    EndBatch();
    // A request that went out with our queue is answered in one further batch from the caller.
    if (RequestSent)
        ReceiveBatch();
}

bool MailExchange::Send(std::string_view path, std::string_view name)
{
    // To the protocol, no path means the end of the batch.
    if (path.empty())
        return false;
    // The size counts as 0 if the status cannot be read, and reaches the tally after a successful
    // send.
    const uint64_t size = StatusOf(path).value_or(FileStatus{}).Size;
    if (!Connected() || !(LargeBlocks ? Transfer.SendZModem8K(path, name) : Transfer.SendZModem(path, name))) {
        Complete = false;
        return false;
    }
    Sent.Count(size);
    return true;
}

void MailExchange::SendQueue()
{
    for (const ADDRESS& address : Remote.Entries()) {
        if (!Queue.Add(address.Numbers(), address.Domain)) {
            Transfer.Log("+Nothing to send to %s", address.Numbers().Text(address.Domain));
            continue;
        }
        // The result is held until Update has run, so files that went out before a failure are
        // covered as well.
        const bool allSent = SendQueuedFiles();
        (void)Queue.Update(); // it has no new line to list, so nothing can be lost
        if (!allSent)
            return;
    }
}

bool MailExchange::SendQueuedFiles()
{
    // Removal sits in the loop's step: a poll entry is dropped without being sent, while the
    // return after a failed send skips it and leaves that file queued.
    for (; Queue.First(); Queue.Remove()) {
        if (Queue.Poll)
            continue;
        if (!Send(Queue.Path, Queue.Packet ? FreshPacketName(LastPacketTime) : Queue.Name))
            return false;
        RequestSent |= Queue.Request;
    }
    return true;
}

// The paths of the files that arrived.
std::vector<std::string> MailExchange::ReceiveBatch()
{
    std::vector<std::string> paths;
    while (const auto path = Connected() ? Transfer.ReceiveZModem(Inbound, PrivateFile) : std::nullopt) {
        Received.Count(StatusOf(*path).value_or(FileStatus{}).Size);
        paths.push_back(*path);
    }
    // Receiving stops the loop in the same way at a normal end and at a broken one; CutShort tells
    // them apart.
    Complete &= !Transfer.CutShort;
    return paths;
}

void MailExchange::ClearAttempts()
{
    for (const ADDRESS& address : Remote.Entries())
        Queue.ClearAttempt(address.Numbers().Text());
}

void MailExchange::ServeRequests(const std::vector<std::string>& requests, std::string_view reportPassword)
{
    if (!RequestsAllowedNow(Cfg))
        return Transfer.Log("!File requests are not allowed during this event");
    Transfer.Log("+Processing file requests");

    RequestServer server(Cfg, [this](std::string_view path, std::string_view name) { return Send(path, name); });
    // Stops at the first failed transfer, and then no report goes out either.
    if (!std::ranges::all_of(requests, [&](const std::string& request) { return server.Serve(request); }))
        return;

    // Other lines share the directory, so the packet has its travelling name only on the line.
    const std::string packet = Format("report%u.tmp", getpid());
    if (server.WriteReport(packet, Remote.String, reportPassword))
        Send(packet, FreshPacketName(LastPacketTime));
    else
        Transfer.Log("!Unable to write the file-request report");
    RemoveFile(packet);
}
