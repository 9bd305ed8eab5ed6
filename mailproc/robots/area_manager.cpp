#include "mailproc/robots/area_manager.h"

#include "mailproc/robots/replies.h"
#include "msgbase/msg_base.h"
#include "records/support/text.h"

bool TAreaManager::IsAreafix(std::string_view name)
{
    return EqualsNoCase(name, "Areafix") || EqualsNoCase(name, "AreaMgr");
}

bool TAreaManager::IsRaid(std::string_view name)
{
    return EqualsNoCase(name, "Raid");
}

void TAreaManager::ProcessAreafix(TMsgBase& netmail)
{
    if (Process(Areafix, netmail) && Cfg.UpdateAreasBbs)
        UpdateAreasBBS();
}

void TAreaManager::ProcessRaid(TMsgBase& netmail)
{
    Process(Raid, netmail);
}

bool TAreaManager::Process(const RobotVocabulary& robot, TMsgBase& netmail)
{
    RobotReplies replies(Cfg, Log, robot, netmail);
    Log.Write("#Process %s requests for %s", robot.LogName, replies.Requester().Text());

    RobotRequest request(Cfg, Log, robot.Kind, replies.Requester());
    if (!request.TakeSubject(netmail.Subject)) {
        Log.Write("!Node %s isn't authorized to use %s", replies.Requester().Text(), robot.OwnName);
        replies.SendRefusal();
        return false;
    }
    for (const std::string& line : netmail.Text)
        request.TakeLine(line);

    if (request.WantsReport()) {
        if (request.Report.empty() && !request.Changed)
            request.Report.emplace_back("Your request held no command.");
        replies.SendReport(request.Report);
    }
    for (const Listing listing : request.Listings)
        replies.SendListing(listing, request.Links);
    return request.Changed;
}

LinkResult TAreaManager::AddArea(std::string_view address, std::string_view tag)
{
    return Subscriptions(Cfg, Log, EchoKind::Mail, address).AddArea(tag);
}

LinkResult TAreaManager::RemoveArea(std::string_view address, std::string_view tag)
{
    return Subscriptions(Cfg, Log, EchoKind::Mail, address).RemoveArea(tag);
}

std::vector<LinkChange> TAreaManager::RemoveAll(std::string_view address)
{
    return Subscriptions(Cfg, Log, EchoKind::Mail, address).RemoveAll();
}
