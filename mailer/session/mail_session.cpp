// What follows a handshake: the choice of protocol, the transfers, and the summary in the log.

#include "mailer/session/detect.h"
#include "mailer/session/mail_exchange.h"
#include "records/nodes/nodes.h"

void TDetect::MoveFiles(Side side)
{
    MailExchange exchange({&Com, &Log, Progress, Speed}, Cfg, Remote, Inbound);
    if (Cfg.UseJanus == 1 && (Capabilities & Capability::Janus)) {
        Log.Write(":Session method: %s", "Janus");
        exchange.RunJanus();
    } else if (Capabilities & (Capability::ZedZip | Capability::ZedZap)) {
        Log.Write(":Session method: %s", "ZedZap");
        exchange.LargeBlocks = Capabilities & Capability::ZedZap;
        if (side == Side::Calling)
            exchange.CallWithZModem();
        else
            exchange.AnswerWithZModem(ReportPassword());
    }

    if (exchange.Received.Files != 0)
        Result = CallResult::MailReceived;
    CutShort = !exchange.Complete;
    if (CutShort)
        Log.Write("!The session ended before all its files were moved");
    LogSummary(exchange.Received, exchange.Sent);
}

// The packet password of the caller's main address. It takes that very address's session password to get it:
// an address that has one is not admitted otherwise.
std::string TDetect::ReportPassword() const
{
    TNodes nodes(Cfg.InSystemDirectory(Cfg.NodelistPath));
    const bool proven = ProvenPassword && nodes.Read(Remote) && !nodes.SessionPassword.empty();
    return proven ? nodes.OutPacketPassword.Str() : "";
}

void TDetect::LogSummary(const Tally& received, const Tally& sent)
{
    Log.Write("*End of WaZOO/EMSI Session");
    Log.Write(" Received: %u/%lu Sent: %u/%lu Total: %u/%lu", received.Files, received.Bytes, sent.Files, sent.Bytes,
              received.Files + sent.Files, received.Bytes + sent.Bytes);

    const time_t seconds = std::max<time_t>(Now() - StartTime, 0);
    if (seconds >= 60)
        Log.Write("*Minutes: %lu:%02lu  System: %s", seconds / 60, seconds % 60, Remote.String);
    else
        Log.Write("*Seconds: %lu  System: %s", seconds, Remote.String);
}
