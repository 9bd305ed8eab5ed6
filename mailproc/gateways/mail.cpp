/*
 * Runs one pass of Internet mail under the gateways' lock: it opens both bases, sends from them,
 * then fetches into them, and leaves the totals in SentCount and MessageCount.
 */
#include "mailproc/gateways/mail_fetcher.h"
#include "mailproc/gateways/mail_sender.h"
#include "mailproc/mail_processor.h"
#include "mailproc/pass_lock.h"

namespace {

// Each base is opened once a pass, so that one that another program holds costs one wait, and one error line.
std::unique_ptr<TMsgBase> OpenForGateway(const TConfig& config, TLog& log, SpecialArea area)
{
    bool heldElsewhere = false;
    std::unique_ptr<TMsgBase> base = OpenMsgBase(config, area, &heldElsewhere);
    if (heldElsewhere)
        log.Write("!%s is locked by another program: its mail is kept for the next pass",
                  LocationOf(config, area).Path);
    else if (!base)
        log.Write("!Unable to open %s: its mail is kept for the next pass", LocationOf(config, area).Path);
    return base;
}

} // namespace

void TMailProcessor::Mail()
{
    Display.ClearStatus();
    Log.Write("+Processing Internet Mail");
    // Zeroed before the lock is tried, so that a pass that does not get it counts no mail.
    SentCount = MessageCount = 0;
    const FileLock gateways = LockGateways(Cfg, Log);
    if (!gateways)
        return;
    // Either pointer may be null from here on. The sender and the fetcher check for that, so one
    // base that fails does not stop the other's mail.
    const auto email = OpenForGateway(Cfg, Log, SpecialArea::EMail);
    const auto netmail = OpenForGateway(Cfg, Log, SpecialArea::NetMail);

    MailSender sender(Cfg, Log, Display);
    sender.SendFrom(email.get(), SpecialArea::EMail);
    sender.SendFrom(netmail.get(), SpecialArea::NetMail);
    SentCount = sender.Sent;

    MailFetcher fetcher(Cfg, Log, Display);
    fetcher.Interrupted = Interrupted;
    fetcher.FetchForUsers(email.get());
    fetcher.FetchForNodes(netmail.get(), email.get());
    MessageCount = fetcher.Received;
}
