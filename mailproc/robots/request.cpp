#include "mailproc/robots/request.h"

#include "msgbase/message_text.h"
#include "records/config/config.h"
#include "records/config/packer.h"
#include "records/support/text.h"

namespace {

constexpr std::string_view TearWord = "---";

constexpr std::pair<std::string_view, Listing> ListingCommands[] = {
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

struct PasswordCommand {
    std::string_view Word;
    void (*Set)(NODES&, std::string_view);
    bool MayClear;
};

constexpr PasswordCommand PasswordCommands[] = {
    {"%pwd", SetPwd, false},
    {"%sessionpwd", SetSessionPwd, false},
    {"%pktpwd", SetPacketPwd, true},
    {"%inpktpwd", SetInPacketPwd, true},
    {"%outpktpwd", SetOutPacketPwd, true},
};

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

// A word that is not known is passed over, and so is %rescan.
void RobotRequest::TakeCommand(std::string_view word, std::string_view argument)
{
    for (const auto& [name, listing] : ListingCommands) {
        if (word == name)
            Listings.insert(listing);
    }
    for (const PasswordCommand& command : PasswordCommands) {
        if (word == command.Word && (command.MayClear || !argument.empty()))
            ChangeNode([&](NODES& node) { command.Set(node, argument); });
    }
    if (word == "%passive" || word == "%active")
        Note(Links.Passive(word == "%passive"), word.substr(1));
    else if (word == "%-all")
        Note(Links.RemoveAll());
    else if (word == "%packer" && Kind == EchoKind::Mail && !argument.empty())
        SetPacker(argument);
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
