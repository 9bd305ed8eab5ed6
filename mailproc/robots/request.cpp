#include "mailproc/robots/request.h"

#include "msgbase/message_text.h"
#include "records/config/config.h"
#include "records/config/packer.h"
#include "records/support/text.h"

namespace {

constexpr std::string_view TearWord = "---";

struct ListingCommand {
    std::string_view Word;
    Listing Which;
};

constexpr ListingCommand ListingCommands[] = {
    {"%list", Listing::Available},
    {"%linked", Listing::Linked},
    {"%unlinked", Listing::Unlinked},
    {"%help", Listing::Help},
};

void SetPwd(NODES& node, std::string_view password)
{
    node.AreaMgrPassword = password;
}

void SetSessionPwd(NODES& node, std::string_view password)
{
    node.SessionPassword = password;
}

// The commands speak from the requester's side: what comes in there goes out here.
void SetInPacketPwd(NODES& node, std::string_view password)
{
    node.OutPacketPassword = password;
}

void SetOutPacketPwd(NODES& node, std::string_view password)
{
    node.InPacketPassword = password;
}

void SetPacketPwd(NODES& node, std::string_view password)
{
    SetInPacketPwd(node, password);
    SetOutPacketPwd(node, password);
}

// The reply names the password and never says it: the request could have been read on its way.
struct PasswordCommand {
    std::string_view Word;
    void (*Set)(NODES&, std::string_view);
    bool MayClear;
    std::string_view Changed, Cleared;
};

constexpr PasswordCommand PasswordCommands[] = {
    {"%pwd", SetPwd, false, "Your AreaMgr password has been changed.", ""},
    {"%sessionpwd", SetSessionPwd, false, "Your session password has been changed.", ""},
    {"%pktpwd", SetPacketPwd, true, "Your packet passwords have been changed.",
     "Your packet passwords have been cleared."},
    {"%inpktpwd", SetInPacketPwd, true, "Your inbound packet password has been changed.",
     "Your inbound packet password has been cleared."},
    {"%outpktpwd", SetOutPacketPwd, true, "Your outbound packet password has been changed.",
     "Your outbound packet password has been cleared."},
};

constexpr std::string_view NoArgument = "Command %s needs an argument, and was not carried out.";
constexpr std::string_view Unknown = "Command %s is not known here, and was not carried out.";
constexpr std::string_view SysopsOnly = "Command %s is for the Sysop to carry out: ask him.";
constexpr std::string_view NoLinks = "Command %s found no area linked to you.";

// The arguments are the tag and, for a switch, "passive" or "active".
constexpr std::pair<LinkResult, std::string_view> ReportLines[] = {
    {LinkResult::Added, "Area %s has been added.\n"},
    {LinkResult::AlreadyLinked, "Area %s already linked.\n"},
    {LinkResult::NotFound, "Area %s not found.\n"},
    {LinkResult::Removed, "Area %s has been removed."},
    {LinkResult::NeverLinked, "Area %s never linked."},
    {LinkResult::Switched, "Area %s is now %s."},
    {LinkResult::AlreadySo, "Area %s already %s."},
    {LinkResult::Failed, "Area %s could not be changed. Contact the Sysop."},
};

} // namespace

RobotRequest::RobotRequest(const TConfig& config, TLog& log, EchoKind kind, NetAddress requester) :
    Links(config, log, kind, requester.Text()), Cfg(config), Log(log), Kind(kind), Requester(requester)
{
}

bool RobotRequest::TakeSubject(std::string_view subject)
{
    TNodes node(Cfg.NodelistPath);
    if (!node.Read(Requester) || node.AreaMgrPassword.empty() || !EqualsNoCase(NextWord(subject), node.AreaMgrPassword))
        return false;
    for (const std::string_view word : SplitWords(subject)) {
        if (EqualsNoCase(word, "-l"))
            Listings.insert(Listing::Available);
    }
    return true;
}

void RobotRequest::TakeLine(std::string_view line)
{
    std::string_view word = NextWord(line);
    if (word.empty() || word == TearWord || IsKludge(word))
        return;
    if (word.starts_with('%'))
        return TakeCommand(strlwr(word), NextWord(line));

    const bool unlink = word.starts_with('-');
    if (unlink || word.starts_with('+'))
        word.remove_prefix(1);
    Note(LinkChange{std::string(word), unlink ? Links.RemoveArea(word) : Links.AddArea(word)});
}

// Every command is answered, even one that does nothing: a rescan is the Sysop's to make.
void RobotRequest::TakeCommand(std::string_view word, std::string_view argument)
{
    if (const auto* listing = std::ranges::find(ListingCommands, word, &ListingCommand::Word);
        listing != std::end(ListingCommands)) {
        Listings.insert(listing->Which);
        return;
    }
    if (const auto* command = std::ranges::find(PasswordCommands, word, &PasswordCommand::Word);
        command != std::end(PasswordCommands)) {
        if (!command->MayClear && argument.empty())
            return Refuse(NoArgument, word);
        if (ChangeNode([&](NODES& node) { command->Set(node, argument); }))
            Report.emplace_back(argument.empty() ? command->Cleared : command->Changed);
        return;
    }
    if (word == "%passive" || word == "%active" || word == "%-all") {
        const auto changes = word == "%-all" ? Links.RemoveAll() : Links.Passive(word == "%passive");
        if (changes.empty())
            Refuse(NoLinks, word);
        return Note(changes, word.substr(1));
    }
    if (word == "%packer" && Kind == EchoKind::Mail)
        return argument.empty() ? Refuse(NoArgument, word) : SetPacker(argument);
    Refuse(word == "%rescan" ? SysopsOnly : Unknown, word);
}

void RobotRequest::Refuse(std::string_view line, std::string_view word)
{
    Report.push_back(Format(line, strupr(word)));
}

bool RobotRequest::WantsReport() const
{
    return Changed || !Report.empty() || Listings.empty();
}

std::string DescribeChange(const LinkChange& change, std::string_view state)
{
    const auto* line = std::ranges::find_if(ReportLines, [&](const auto& row) { return row.first == change.Result; });
    return Format(line->second, strupr(change.Tag), state);
}

void RobotRequest::Note(const LinkChange& change, std::string_view state)
{
    Report.push_back(DescribeChange(change, state));
    Changed = true;
}

void RobotRequest::Note(const std::vector<LinkChange>& changes, std::string_view state)
{
    for (const LinkChange& change : changes)
        Note(change, state);
}

void RobotRequest::SetPacker(std::string_view key)
{
    TPacker packer(Cfg.SystemDirectory());
    if (!packer.Read(key))
        Report.push_back(Format("The compressor %s was not found.", strupr(key)));
    else if (ChangeNode([&](NODES& node) { node.Compressor = key; }))
        Report.push_back(Format("Compressor set to %s (%s).", packer.Display, strupr(key)));
}

bool RobotRequest::ChangeNode(const std::function<void(NODES&)>& change)
{
    Changed = true;
    TNodes node(Cfg.NodelistPath);
    if (node.Read(Requester)) {
        change(node);
        if (node.Update())
            return true;
    }
    Log.Write("|Unable to update the record of %s", Requester.Text());
    Report.emplace_back("Your node record could not be changed. Contact the Sysop.");
    return false;
}
