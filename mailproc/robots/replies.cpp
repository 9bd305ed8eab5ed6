#include "mailproc/robots/replies.h"

#include "mailproc/own_address.h"
#include "msgbase/msg_base.h"
#include "msgbase/own_lines.h"
#include "records/config/config.h"
#include "records/support/product.h"
#include "records/support/text.h"

namespace {

constexpr size_t HelpWidth = 94;

struct AreaList {
    Listing Which;
    std::string_view Adjective;
    std::string_view Heading;
};

constexpr AreaList AreaLists[] = {
    {Listing::Available, "available", "Area(s) available to %s:"},
    {Listing::Linked, "linked", "%s is now linked to the following area(s):"},
    {Listing::Unlinked, "unlinked", "Area(s) not linked to %s:"},
};

} // namespace

RobotReplies::RobotReplies(const TConfig& config, TLog& log, const RobotVocabulary& robot, TMsgBase& netmail) :
    Cfg(config), Log(log), Robot(robot), NetMail(netmail),
    Header(netmail.Header()), Route{ParseInOwnZone(config.Addresses, netmail.ToAddress),
                                    ParseInOwnZone(config.Addresses, netmail.FromAddress)}
{
    Header.FromAddress = Route.Origin.Text();
    Header.ToAddress = Route.Destination.Text();
    Header.To = netmail.From;
    Header.From = robot.Sender;
    Header.Local = true;
    Header.Sent = Header.Received = Header.FileAttach = false;
}

void RobotReplies::SendRefusal()
{
    SendAsReport(
        {"", Format("Node %s isn't authorized to use %s at %s", Requester().Text(), Robot.OwnName, Route.Origin.Text()),
         ""});
}

void RobotReplies::SendReport(const std::vector<std::string>& changes)
{
    Lines body{Format("Following is a summary from %s of changes in %s topology:", Route.Origin.Text(), Robot.Topology),
               ""};
    body.insert(body.end(), changes.begin(), changes.end());
    SendAsReport(body);
}

void RobotReplies::SendAsReport(const Lines& body)
{
    Header.Crash = Header.Direct = Header.Hold = false;
    Send(Robot.ReportSubject, body);
}

void RobotReplies::SendListing(Listing listing, Subscriptions& links)
{
    if (listing == Listing::Help)
        return Send(Robot.HelpSubject, HelpText());

    const AreaList& list = *std::ranges::find(AreaLists, listing, &AreaList::Which);
    Lines body{Format(list.Heading, Requester().Text()), ""};
    size_t count = 0;
    for (const EchoName& echo : links.Echoes()) {
        if (listing == Listing::Available || links.IsLinked(echo.Tag) == (listing == Listing::Linked)) {
            body.push_back(Format("%-30.30s %.48s", echo.Tag, echo.Description));
            ++count;
        }
    }
    body.insert(body.end(), {"", Format("%lu %s area(s).", count, list.Adjective)});
    Send(Format("List of %s %s", list.Adjective, Robot.Areas), body);
}

RobotReplies::Lines RobotReplies::HelpText() const
{
    const auto text = ReadFile(Cfg.InSystemDirectory(Robot.HelpFile));
    if (!text)
        return {"", "No help file available. Contact the Sysop.", ""};
    Lines lines;
    for (std::string_view line : SplitLines(*text)) {
        do
            line.remove_prefix(lines.emplace_back(line.substr(0, HelpWidth)).size());
        while (!line.empty());
    }
    return lines;
}

void RobotReplies::Send(std::string_view subject, const Lines& body)
{
    TextLines text;
    for (const std::string& line : body)
        text.Add(line);
    text.Add("");
    text.Add(OwnTearLine());

    NetMail.Header() = Header;
    NetMail.Subject = subject;
    if (!NetMail.Add(AsNetMail(Cfg, text, Header, ProductName)))
        Log.Write("!Unable to store the reply to %s", Requester().Text());
}
