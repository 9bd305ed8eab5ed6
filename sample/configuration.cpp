#include "records/caller/limit_classes.h"
#include "sample/sample.h"

namespace {

// Without an init string the program plays the modem itself.
void UseDirectLine(TConfig& config)
{
    config.ModemPort = "line1";
    config.Init1.clear();
    config.DcdDropTimeout = 0;   // a carrier that comes back here is the next caller's
    config.HangupCommand = "v~"; // dropping DTR closes a pty, and the far end gets a moment to notice
}

// What strangers send stays apart from what a password vouches for.
void SetUpMail(TConfig& config)
{
    config.Addresses.Add(SampleAddress);
    config.SecureMail = 1;
    config.NormalInbound = "inbound/";
    config.KnownInbound = "known/";
    config.ProtectedInbound = "protected/";
    config.OutboundPath = "outbound/";

    config.EMailStorage = config.NetMailStorage = config.BadStorage = config.DupesStorage = StorageType::Jam;
    config.EMailPath = "msgbase/email";
    config.NetMailPath = "msgbase/netmail";
    config.BadPath = "msgbase/bad_msgs";
    config.DupesPath = "msgbase/dupes";
    config.NewAreasStorage = StorageType::Jam;
    config.NewAreasPath = "msgbase/";
    config.NewAreasLevel = config.NewAreasWriteLevel = CallerLevel;
}

void SetUpCallers(TConfig& config)
{
    config.NewUserLevel = CallerLevel;
    config.NewUserLimitClass = CallerClass;
    config.UseColors = config.AskIbmChars = config.PagePause = config.NewMailCheck = Choice::Yes;
    config.OfflineMaxMessages = 1000;
}

// The probes that these two switch on also invite an IEMSI login.
void DetectTerminals(TConfig& config)
{
    config.AnsiAtLogon = AnsiDetection::Auto;
    config.UseAvatar = Choice::Ask;
    config.EnterBbs = "Press Esc twice to enter the board.";
}

void ChooseQuestions(TConfig& config)
{
    config.AskCompanyName = config.AskAddress = config.AskPhoneNumber = config.AskGender = Question::No;
    config.AskRealName = Question::Yes;
    config.UseAnsi = config.AskHotKey = config.UseFullScreenEditor = Choice::Ask;
    config.UseFullScreenReader = config.UseFullScreenLists = Choice::Yes;
}

} // namespace

TConfig SampleConfiguration()
{
    TConfig config;
    config.Default();
    config.SystemName = "Vandrel Sample Board";
    config.SysopName = "Sysop";
    config.FaxPath = "fax/";
    UseDirectLine(config);
    SetUpMail(config);
    SetUpCallers(config);
    DetectTerminals(config);
    ChooseQuestions(config);
    return config;
}

bool WriteConfiguration(const TConfig& config)
{
    const auto directories = {config.NormalInbound,   config.KnownInbound,  config.ProtectedInbound,
                              config.OutboundPath,    config.NodelistPath,  config.HomePath,
                              config.MenuPath,        config.TextFilesPath, config.NewAreasPath,
                              config.OfflineWorkPath, config.FaxPath};
    return std::ranges::all_of(directories, BuildPath) && config.Save();
}

bool WriteLimitClasses(const TConfig& config)
{
    TLimits limits(config.SystemPath);
    limits.Key = CallerClass;
    limits.Description = "Every new caller";
    limits.CallTime = 60;
    limits.DayTime = 180;
    limits.DownloadLimit = 100 * 1024;
    return limits.Add();
}
