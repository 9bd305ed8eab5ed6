#include "mailproc/echo/echo_area.h"
#include "mailproc/gateways/gateway.h"
#include "mailproc/gateways/news_articles.h"
#include "mailproc/mail_processor.h"
#include "mailproc/pass_lock.h"
#include "msgbase/internet/usenet.h"
#include "msgbase/open_base.h"
#include "records/areas/echo_links.h"
#include "records/areas/echotoss.h"
#include "records/areas/message_areas.h"
#include "records/support/crc.h"

namespace {

bool IsGated(const MESSAGE& area)
{
    return StoresMessages(area.Storage) && !area.Newsgroup.empty() && area.UpdateNewsgroup == 1;
}

// "<12.9f86d081@bbs.example>": the message's own, which a posting that is repeated after a kill gives again.
std::string PostingIdOf(const MESSAGE& area, uint32_t number, const MessageHeader& message, std::string_view host)
{
    const MDATE& written = message.Written;
    const std::string fields =
        Format("%s|%s|%s|%s|%u-%u-%u %u:%u:%u", area.Key, message.From, message.To, message.Subject, written.Year,
               written.Month, written.Day, written.Hour, written.Minute, written.Second);
    return Format("<%lu.%08lx@%s>", number, StringCrc32(fields), host.empty() ? "vandrel.invalid" : host);
}

// The exchange between one area and its newsgroup. A message that is posted leaves the area, and comes back as
// an article, as it went. Articles are marked Sent, which keeps them from being posted in turn.
class NewsExchange : Gateway {
public:
    NewsExchange(const TConfig& config, TLog& log, const PassDisplay& display, TMsgData& area, NewsArticles& articles) :
        Gateway(config, log, display), Area(area), Articles(articles)
    {
    }

    void Run()
    {
        Base = OpenMsgBase(Cfg, Area);
        if (!Base)
            return Log.Write("!Unable to open %s", Area.Path);
        Display.ClearStatus();
        Display.ShowActivity("Processing %s ", Area.Newsgroup);
        if (!OpenGroup())
            return ReportTrouble("Unable to select");

        StoreMark(&MESSAGE::LastSent, PostNewMessages());
        // What a killed fetch stored is known only until a fetch has stored its mark.
        const bool fetching = !Halted;
        const uint32_t reached = fetching ? FetchNewArticles() : 0;
        if (!Group.IsOpen())
            ReportTrouble("Connection lost in");
        if (Sent != 0 || Received != 0)
            Announce();
        // The mark must not pass articles that could yet be lost.
        if (!Base->Sync())
            Log.Write("!Unable to write %s", Area.Path);
        else if (fetching && StoreMark(&MESSAGE::LastRetrieved, reached) &&
                 !Articles.Finish(Area.Key, Area.Newsgroup, Returned))
            Log.Write("!Unable to write articles.dat");
    }

    uint32_t Sent = 0, Received = 0;
    // A state file could not be written, and the gateway does no more.
    bool Halted = false;
    bool Named = false; // in echotoss.log

private:
    bool OpenGroup()
    {
        Group.HostName = Cfg.HostName;
        Group.Organization = Cfg.SystemName;
        Group.Newsreader = Format("%s Version %s", ProductName, ProductVersion);
        return Group.Open(Cfg.NewsServer, Area.Newsgroup);
    }

    // Gives the number up to which nothing is left to post.
    uint32_t PostNewMessages()
    {
        Display.ShowActivity("Sending messages to %s", Area.Newsgroup);
        uint32_t mark = Area.LastSent <= Base->Highest() ? Area.LastSent.Value() : 0;
        const uint32_t exported = ExportMark();
        for (uint32_t number = mark; Base->Next(number); mark = number) {
            if (Base->IsMarkMessage(number) || !Base->Read(number, WholeLines))
                continue;
            Display.ShowProgress(Base->UidToMsgn(number), Base->Number());
            if (Base->Sent || Base->Private)
                continue;
            if (number <= exported)
                NameLinksAsSeen();
            if (Post(number))
                number = Withdraw(number);
            else if (!Group.IsOpen() || Halted)
                break;
        }
        return mark;
    }

    // The number up to which the echomail export has sent the area's messages to its links.
    uint32_t ExportMark()
    {
        uint32_t mark = 0;
        return Area.EchoTag.empty() || Base->GetHWM(mark) ? mark : Area.HighWaterMark.Value();
    }

    // The message has gone to every link, and its article, which the export meets as a new message, must go to
    // none of them again.
    void NameLinksAsSeen()
    {
        TEchoLink links(Cfg.SystemDirectory());
        EchoTrail trail;
        trail.TakeFrom(Base->Text);
        for (bool more = links.Load(Area.EchoTag); more; more = links.Next())
            trail.SeenBy.Add(links.Numbers());
        trail.SeenBy.Add(AreaAddress(Cfg, Area));
        trail.AppendStored(Base->Text);
    }

    bool Post(uint32_t number)
    {
        const bool byUser = Base->Local && Users.GetData(Base->From, TUser::Names::LoginOrReal);
        Group.UserName = byUser && !Users.MailBox.empty() ? Users.MailBox.View() : USENET::Anonymous;
        Group.MessageId = PostingIdOf(Area, number, *Base, Cfg.HostName);
        // Posted before, by a pass that was killed before the message left the area.
        if (Articles.IsOwn(Area.Newsgroup, Group.MessageId) && Group.HasArticle(Group.MessageId))
            return true;
        // Without the note, the article would come back as a stranger's, and go to the links again.
        if (!Articles.IsOwn(Area.Newsgroup, Group.MessageId) && !Articles.Post(Area.Newsgroup, Group.MessageId)) {
            Halt();
            return false;
        }
        if (Group.Add(*Base)) {
            ++Sent;
            return true;
        }
        Log.Write(":Sending msg# %lu in %s", number, Area.Newsgroup);
        if (!Group.LastReply.Line.empty())
            Log.Write("!Server error: %s", Group.LastReply.Line);
        return false;
    }

    // Gives the mark, which stays below the message's number if the base is going to use that again.
    uint32_t Withdraw(uint32_t number)
    {
        uint32_t mark = number;
        const auto erase = [&] {
            if (!Base->Delete(number))
                return false;
            mark = std::min(number, Base->Highest());
            return true;
        };
        const MessageHeader posted = Base->Header();
        if (ChangeIfStillThere(*Base, number, erase))
            return mark;
        Log.Write("|Unable to delete msg# %lu of %s", number, Area.Path);
        // A delete that failed half way may have taken it all the same.
        const bool stays = Base->ReadHeader(number) && Base->From == posted.From && Base->Subject == posted.Subject &&
                           Base->Written == posted.Written;
        // Then it stays here in place of its article, which is passed over.
        if (stays && !Articles.StaysHere(Area.Newsgroup, Group.MessageId))
            Halt();
        return mark;
    }

    void Halt()
    {
        Log.Write("!Unable to write articles.dat: the news gateway stops");
        Halted = true;
    }

    // Gives the last article that is done with.
    uint32_t FetchNewArticles()
    {
        const uint32_t limit = Cfg.NewsMaxMessages, highest = Group.Highest();
        uint32_t mark = StoredBeforeKill().value_or(Area.LastRetrieved);
        if (limit != 0 && highest > limit && Group.IsOpen())
            mark = std::max(mark, highest - limit);
        Display.ShowActivity("Receiving message from %s (%lu msgs)", Area.Newsgroup, Group.Number());
        for (uint32_t number = mark; (limit == 0 || Received < limit) && Group.Next(number) && Fetch(number);)
            mark = number;
        return mark;
    }

    // The last article that a fetch which was killed has stored, if that is past the mark. The articles before the
    // one that it was storing are stored, and that one is if it stands above the base's highest message of then.
    std::optional<uint32_t> StoredBeforeKill()
    {
        const auto cut = Articles.Interrupted(Area.Key);
        if (!cut || cut->Article <= Area.LastRetrieved)
            return std::nullopt;
        for (uint32_t number = cut->Highest; Base->Next(number);) {
            if (cut->MessageId.empty() || (Base->Read(number, WholeLines) && MessageIdOf(Base->Text) == cut->MessageId))
                return cut->Article;
        }
        return cut->Article - 1;
    }

    // False when the article must be tried again.
    bool Fetch(uint32_t number)
    {
        const uint32_t position = Group.UidToMsgn(number);
        Display.ShowProgress(position, Group.UidToMsgn(Group.Highest()));
        Display.AddLine("%6lu %-32.32s", position, Area.Newsgroup);
        if (!Group.Read(number, WholeLines)) {
            if (Group.IsOpen() && !Group.ArticleIsGone())
                Log.Write("!Server error: %s", Group.LastReply.Line);
            return Group.ArticleIsGone();
        }
        // The client still holds the addresses of the last posting.
        Group.FromAddress.clear();
        Group.ToAddress.clear();
        Group.Sent = true;
        const std::string id = MessageIdOf(Group.Text);
        if (Articles.IsOwn(Area.Newsgroup, id)) {
            RestoreFidoLines(Group.Text);
            Returned.insert(id);
            if (Articles.HasStayedHere(Area.Newsgroup, id))
                return true;
        }
        if (!Articles.Store(Area.Key, {number, Base->Highest(), id})) {
            Halt();
            return false;
        }
        // Named before the first is stored, so that a kill leaves none that the next scan passes over.
        if (!Named && !Area.EchoTag.empty() && !(Named = TEchotoss::AddArea(Cfg.SystemDirectory(), Area.EchoTag))) {
            Log.Write("!Unable to write echotoss.log");
            return false;
        }
        if (!Base->Add(Group)) {
            Log.Write("!Unable to store article %lu of %s", number, Area.Newsgroup);
            return false;
        }
        Display.UpdateLine("%6lu %-32.32s %-12.12s %6lu", position, Area.Newsgroup, StorageName(Area.Storage),
                           Base->UidToMsgn(Base->Highest()));
        ++Received;
        return true;
    }

    void Announce()
    {
        Log.Write(":   %-20.20s (Toss=%04d,Sent=%04lu)", Area.Newsgroup, Received, Sent);
        // Again, since a scan may have taken the area out while the articles were stored.
        if (!Area.EchoTag.empty() && !TEchotoss::AddArea(Cfg.SystemDirectory(), Area.EchoTag))
            Log.Write("!Unable to write echotoss.log");
    }

    bool StoreMark(le32 MESSAGE::*mark, uint32_t number)
    {
        const uint32_t count = Base->Number();
        const bool stored = Area.Amend([&](MESSAGE& record) {
            record.*mark = number;
            record.ActiveMsgs = count;
        });
        if (!stored)
            Log.Write("|Unable to store the marks of %s", Area.Newsgroup);
        return stored;
    }

    void ReportTrouble(std::string_view what) { Log.Write("!%s %s on %s", what, Area.Newsgroup, Cfg.NewsServer); }

    TMsgData& Area;
    NewsArticles& Articles;
    std::set<std::string> Returned; // the articles of ours that came back
    std::unique_ptr<TMsgBase> Base;
    USENET Group;
};

} // namespace

void TMailProcessor::News()
{
    Display.ClearList();
    Log.Write("+Processing NEWSgroups");
    SentCount = MessageCount = 0;
    const FileLock gateways = LockGateways(Cfg, Log);
    TMsgData area(Cfg.SystemDirectory());
    NewsArticles articles(Cfg.SystemDirectory());
    for (bool more = gateways && area.First(); more; more = area.Next()) {
        if (!IsGated(area))
            continue;
        NewsExchange exchange(Cfg, Log, Display, area, articles);
        exchange.Run();
        SentCount += exchange.Sent;
        MessageCount += exchange.Received;
        if (exchange.Halted)
            break;
    }
    Display.ClearStatus();
}
