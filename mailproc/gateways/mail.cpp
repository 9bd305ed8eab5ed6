#include "mailproc/gateways/mail_fetcher.h"
#include "mailproc/gateways/mail_sender.h"
#include "mailproc/mail_processor.h"
#include "mailproc/pass_lock.h"

void TMailProcessor::Mail()
{
    Display.ClearStatus();
    Log.Write("+Processing Internet Mail");
    SentCount = MessageCount = 0;
    const FileLock gateways = LockGateways(Cfg, Log);
    if (!gateways)
        return;

    MailSender sender(Cfg, Log, Display);
    sender.SendFrom(SpecialArea::EMail);
    sender.SendFrom(SpecialArea::NetMail);
    SentCount = sender.Sent;

    MailFetcher fetcher(Cfg, Log, Display);
    fetcher.FetchForUsers();
    fetcher.FetchForNodes();
    MessageCount = fetcher.Received;
}
