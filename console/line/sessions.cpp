/*
 * Runs a call or a local session from start to finish inside the caller's step. A BBS or mailer
 * call builds its session over the modem's port, lends it the console's panes and lets a stop
 * request reach the channel. Once those objects are gone, EndCall hangs up and, as far as the
 * result asks for it, runs the operator's commands, restarts the queue and starts a mail pass. A
 * fax call ends with the hang-up alone.
 */
#include "console/line/sessions.h"

#include "bbs/session/bbs.h"
#include "comm/lent_line.h"
#include "comm/local/local_console.h"
#include "console/globals.h"
#include "console/line/stop_request.h"
#include "console/mail_pass.h"
#include "console/outbound_queue.h"
#include "console/run_command.h"
#include "mailer/modem/fax.h"
#include "mailer/modem/modem.h"
#include "mailer/session/detect.h"
#include "panes/remote_pane.h"
#include "panes/status_pane.h"
#include "records/support/text.h"
#include "window/screen/screen.h"

#include <optional>

namespace {

constexpr size_t MaxFaxCommand = 127;

// The console's terminal, which a door has for its standard streams while it runs.
class DoorConsole : public TConsoleTerminal {
public:
    void Lend() override { Handover.emplace(); }
    void Reclaim() override { Handover.reset(); }

private:
    std::optional<TerminalHandover> Handover;
};

// The console's panes, for as long as a session reports to them.
class SessionPanes {
public:
    // The session's own pointers stay null in a daemon.
    SessionPanes(TProgress*& progress, TMailerStatus*& remote, TStatus*& status)
    {
        if (Daemon)
            return;
        // The session gets the addresses of members, so this object has to stay in place until the
        // session has run.
        progress = &Progress;
        remote = &Remote;
        status = &Status;
    }

    ~SessionPanes()
    {
        if (!Daemon)
            Status.Clear();
    }

private:
    TPMProgress Progress;
    TPMMailStatus Remote;
    TPMStatus Status;
};

CallResult AnswerCall(TModem& modem)
{
    TBbs bbs(*Cfg, *Log, modem.Serial);
    const SessionPanes panes(bbs.Progress, bbs.MailerStatus, bbs.StatusLine);
    DoorConsole console;
    bbs.Console = &console;
    // Goes with the other locals on return, which clears the channel's abort flag before EndCall
    // sends the hang-up command.
    const InterruptibleCall call(modem.Serial);
    bbs.Speed = modem.Speed;
    bbs.Run();
    return bbs.CallerKind;
}

PlacedCall TalkToRemote(TModem& modem, std::string_view dialled)
{
    TDetect detect(modem.Serial, *Cfg, *Log);
    const SessionPanes panes(detect.Progress, detect.MailStatus, detect.Status);
    const InterruptibleCall call(modem.Serial);
    detect.TaskNumber = Cfg->TaskNumber;
    detect.Speed = modem.Speed;
    // A plain number gives no address to expect, so Remote is then left as it is.
    if (IsNodeAddress(dialled))
        detect.Remote.Add(dialled);
    const CallResult result = detect.RemoteMailer();
    return {result, detect.CutShort};
}

void ReceiveFax(TSerial& port)
{
    const InterruptibleCall call(port);
    port.SetParameters(TFax::PortSpeed, 8, 'N', 1);
    TFax(port, *Log).faxreceive();
}

void RunFaxCommand(TSerial& port)
{
    // The number in a name such as COM2.
    const std::string_view device = Cfg->ModemPort;
    // Skips three characters, so COM2 leaves "2" and gives 2. For a shorter name the start is held
    // at its end, because substr throws when asked to start beyond it.
    const int64_t number = LeadingNumber(device.substr(std::min<size_t>(device.size(), 3)));

    const LentLine line(port);
    const std::string command =
        Format(Cfg->FaxCommand, number, Cfg->BaudRate, line.Descriptor()).substr(0, MaxFaxCommand);
    Log->Write("+Spawning to %s", command);
    RunCommand(command, line.UnderItsOwnNumber());
    Log->Write(":Returned from %s", command);
}

void HangUp(TModem& modem)
{
    // Once this end has closed a pty, its number may go to another line; the line opens its device again
    // and claims it before the next call.
    if (LineClaim)
        LineClaim->ReleaseDevice();
    modem.SendCommand(Cfg->HangupCommand);
    // A port without a carrier line cannot show whether the call was dropped, so nothing is
    // reported for it.
    if (modem.Serial.HasCarrierLine() && modem.Serial.Carrier())
        Log->Write("!Unable to drop carrier");
}

void RunLoggedCommand(std::string_view command)
{
    if (command.empty())
        return;
    Log->Write(":Running %s", command);
    RunCommand(command);
}

MailSteps StepsAfterMail(const EVENT& event)
{
    using enum MailSteps;
    // An event with only ExportMail and ProcessTic set gives Export | Pack | Tic, which is 0x08 +
    // 0x10 + 0x40 = 0x58.
    return (event.ImportNormal ? ImportNormal : None) | (event.ImportKnown ? ImportKnown : None) |
           (event.ImportProtected ? ImportProtected : None) | (event.ExportMail ? Export | Pack : None) |
           (event.ProcessTic ? Tic : None);
}

// A call that this system placed reached a mail system, so it has no after-caller command.
void EndCall(TModem& modem, CallResult result, bool answered)
{
    // Comes first, so that the call is not held open while the commands and the mail pass run.
    HangUp(modem);
    if (result == CallResult::Human && answered)
        RunLoggedCommand(Cfg->AfterCaller);
    if (result == CallResult::MailReceived)
        RunLoggedCommand(Cfg->AfterMail);
    // Either mail result restarts the queue, while the after-mail command and the mail pass need
    // MailReceived.
    if (result == CallResult::MailSession || result == CallResult::MailReceived)
        RestartOutboundQueue();
    Log->WriteBlank();
    if (result == CallResult::MailReceived)
        MailProcessorThread(StepsAfterMail(*Events));
}

} // namespace

void BbsThread(TModem& modem)
{
    EndCall(modem, AnswerCall(modem), true);
}

PlacedCall MailerThread(TModem& modem, std::string_view dialled)
{
    const PlacedCall call = TalkToRemote(modem, dialled);
    EndCall(modem, call.Result, false);
    return call;
}

void FaxReceiveThread(TModem& modem)
{
    if (Cfg->FaxCommand.empty())
        ReceiveFax(modem.Serial);
    else
        RunFaxCommand(modem.Serial);
    HangUp(modem);
}

void LocalThread()
{
    Log->Write("+Connect Local");
    Log->ShowLines = false;
    // The screen lives as long as this if statement, so it is gone before the log shows the lines
    // it kept. When it cannot be started, the board is skipped and the log is restored all the
    // same.
    if (TScreen screen; screen.Initialize()) {
        TBbs bbs(*Cfg, *Log, screen);
        DoorConsole console;
        bbs.Console = &console;
        bbs.LocalMode = true;
        bbs.Run();
    }
    Log->ShowLines = !Daemon;
    Log->ShowKeptLines();
    Log->WriteBlank();
}
