// The FTP client's login and commands.

#include "bbs/internet/ftp_client.h"

#include "bbs/internet/server_text.h"
#include "bbs/terminal/ask_text.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/support/log.h"

namespace {

enum ReplyCode { ServiceReady = 220, LoggedIn = 230, PasswordNeeded = 331 };

constexpr size_t MaxTypedLength = 47;

bool IsAmong(std::string_view word, std::string_view names)
{
    return std::ranges::any_of(SplitWords(names), [&](std::string_view name) {
        return name.ends_with('*') ? StartsWithNoCase(word, TrimRight(name, "*")) : EqualsNoCase(word, name);
    });
}

} // namespace

const TFtpClient::Command TFtpClient::Commands[] = {
    {"? help", 0, &TFtpClient::ShowHelp},  {"account", 1, nullptr, "ACCT %s"},
    {"ascii", 0, &TFtpClient::UseAscii},   {"bin* image", 0, &TFtpClient::UseBinary},
    {"cd", 1, nullptr, "CWD %s"},          {"cdup", 0, nullptr, "CDUP"},
    {"del*", 1, nullptr, "DELE %s"},       {"dir ls", 0, &TFtpClient::List},
    {"get retr", 0, &TFtpClient::FTP_GET}, {"hash", 0, &TFtpClient::ToggleHashMarks},
    {"mget", 1, &TFtpClient::FTP_MGET},    {"mkdir md", 1, nullptr, "MKD %s"},
    {"put stor", 0, &TFtpClient::FTP_PUT}, {"pwd", 0, nullptr, "PWD"},
    {"quit bye", 0, &TFtpClient::Quit},    {"remotehelp", 0, nullptr, "HELP"},
    {"ren*", 2, &TFtpClient::Rename},      {"rmdir rd", 1, nullptr, "RMD %s"},
    {"site", 1, &TFtpClient::Site},        {"syst", 0, nullptr, "SYST"},
};

TFtpClient::TFtpClient(const BbsContext& context, THostLink& control) :
    BbsContext(context), Control(control), Server(control)
{
    Server.GiveUp = control.GiveUp;
}

bool TFtpClient::Run()
{
    if (!LogIn())
        return Server.IsUp();
    while (Server.IsUp() && !Embedded.AbortSession())
        Obey(AskText(*this, IN_LIGHT_CYAN "ftp> ", MaxTypedLength));
    return Quitting;
}

bool TFtpClient::LogIn()
{
    int code = GetResponse();
    if (code == ServiceReady) {
        const std::string request = "USER " + AskText(*this, IN_LIGHT_CYAN "Username: ", MaxTypedLength);
        Log.Write("   %s", request);
        code = Ask(request);
        if (code == PasswordNeeded)
            code = Ask("PASS " + AskText(*this, IN_LIGHT_CYAN "Password: ", MaxTypedLength, InputSecret));
    }
    return code == LoggedIn;
}

void TFtpClient::Obey(std::string_view line)
{
    const std::string_view word = NextWord(line);
    std::vector<std::string_view> arguments = SplitWords(line);
    const auto command = std::ranges::find_if(Commands, [&](const Command& row) { return IsAmong(word, row.Names); });
    if (command == std::end(Commands) || arguments.size() < command->Arguments)
        return;

    arguments.resize(2);
    if (command->Action)
        (this->*command->Action)({arguments[0], arguments[1], TrimLeft(line)});
    else
        Ask(Format(command->Request, arguments[0]));
}

int TFtpClient::Ask(std::string_view request, Replies replies)
{
    return !Embedded.AbortSession() && Server.Send("%s", request) ? GetResponse(replies) : 0;
}

int TFtpClient::GetResponse(Replies replies)
{
    ServerReply reply = Server.ReadReply([&](std::string_view line) {
        if (replies == Replies::Shown)
            ShowLine(line);
    });
    LastReply = std::move(reply.Line);
    return reply.Code;
}

void TFtpClient::ShowLine(std::string_view line)
{
    Embedded.Printf(IN_GREY "%s\n", ServerText::Line(line));
}

void TFtpClient::ShowHelp(const Typed&)
{
    Embedded.DisplayFile("ftphelp");
}

// The server is told the type with each transfer.
void TFtpClient::UseAscii(const Typed&)
{
    Binary = false;
    ShowLine("200 Type set to A.");
}

void TFtpClient::UseBinary(const Typed&)
{
    Binary = true;
    ShowLine("200 Type set to I.");
}

void TFtpClient::ToggleHashMarks(const Typed&)
{
    HashMarks = !HashMarks;
    ShowLine(HashMarks ? "Hash mark printing on (1024 bytes/hash mark)." : "Hash printing off.");
}

void TFtpClient::Rename(const Typed& typed)
{
    Ask(Format("RNFR %s", typed.First));
    Ask(Format("RNTO %s", typed.Second));
}

void TFtpClient::Site(const Typed& typed)
{
    Ask(Format("SITE %s", typed.Rest));
}

void TFtpClient::Quit(const Typed&)
{
    Quitting = true;
    Server.Send("QUIT");
    while (!Embedded.AbortSession() && Server.IsUp())
        GetResponse();
}
