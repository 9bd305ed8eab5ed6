/*
 * Lays out the operator's menu as constant tables, from the headings through the pull-downs to the
 * submenus. An entry that acts holds a plain function pointer, often a small template instantiated
 * with a dialog or with mail steps, so that functions of different signatures fit MenuAction. The
 * templates also settle what a dialog works on: nothing, the configuration in force, or a copy
 * that is saved after confirmation. The code that shows the menu reaches all of it through
 * MenuHeadings.
 */
#include "console/menu/menu_tree.h"

#include "console/globals.h"
#include "console/line/line.h"
#include "console/mail_pass.h"
#include "console/menu/menu_actions.h"
#include "console/menu/node_dialogs.h"
#include "console/outbound_queue.h"
#include "console/setup/dialogs.h"
#include "window/keyboard/keyboard.h"

namespace {

template <void (*Action)()>
void Do(TLine&)
{
    Action();
}

// The steps are a template argument because a plain function pointer has no room for a captured
// value.
template <MailSteps Steps>
void MailPass(TLine&)
{
    MailProcessorThread(Steps);
}

// For editors that take the configuration as const. Unlike Configure, this makes no copy, saves
// nothing itself and does not rebuild the queue.
template <void (*Editor)(const TConfig&)>
void Edit(TLine&)
{
    Editor(*Cfg);
}

template <ConfigDialog Dialog>
void Configure(TLine&)
{
    EditConfiguration(Dialog);
}

// The modem is rebuilt only after the new settings have been confirmed, saved and put into Cfg.
// After a cancel or a failed save the line keeps the modem it has.
template <ConfigDialog Dialog>
void ConfigureModem(TLine& line)
{
    if (EditConfiguration(Dialog))
        line.RebuildModem();
}

// Keeps an entry selectable without giving it an effect; with a null action the menu would mark it
// as unselectable.
void Nothing(TLine&) {}

// The empty text makes it a line across the menu, and it still takes up a row.
constexpr MenuEntry Rule{};

// Table and frame have to fit: these six entries, rules included, fill the rows inside the File
// frame, whose border stands on rows 1 and 8. One more entry needs a frame one row taller.
constexpr MenuEntry FileRows[] = {
    {" Request file(s)    Alt-R ", 107, Do<CRequestDlg>},
    {" Send file(s)       Alt-S ", 108, Do<CAttachDlg>},
    Rule,
    {" Rebuild Outbound   Alt-Q ", 106, [](TLine&) { RebuildOutboundQueue(); }},
    Rule,
    {" Write AREAS.BBS          ", 117, Do<WriteAreasBbs>},
};

constexpr MenuEntry UtilityRows[] = {
    {" Forced poll            Alt-M ", 109, Do<CPollDlg>},
    Rule,
    {" Request ECHOmail link        ", 111},
    {" New ECHOmail link            ", 112, Do<CNewEcholinkDlg>},
    {" Rescan ECHOmail              ", 113, Do<CRescanDlg>},
    Rule,
    {" New TIC file link            ", 114},
    Rule,
    {" Build nodelist index         ", 119, Do<BuildNodelistIndex>},
};

// The steps are flags, so one entry can ask for several in a single pass: 104 joins those of 101,
// 102 and 103.
constexpr MenuEntry MailRows[] = {
    {" Import Mail          Alt-I ", 101, MailPass<MailSteps::Import>},
    {" Export echomail            ", 102, MailPass<MailSteps::Export>},
    {" Pack NetMail               ", 103, MailPass<MailSteps::Pack>},
    Rule,
    {" Process ECHOmail     Alt-P ", 104, MailPass<MailSteps::Import | MailSteps::Export | MailSteps::Pack>},
    Rule,
    {" Process NEWSgroups         ", 116, MailPass<MailSteps::News>},
    {" Process E-Mail             ", 118, MailPass<MailSteps::InternetMail>},
    {" Process TIC files          ", 105, MailPass<MailSteps::Tic>},
    Rule,
    {" Import from bad msgs.      ", 120, MailPass<MailSteps::ImportBad>},
};

constexpr MenuEntry GlobalRows[] = {
    {" General Options   ", 201, Configure<CGeneralOptDlg>},
    {" Site Informations ", 202, Configure<CSiteInfoDlg>},
    {" Addresses         ", 204, Configure<CAddressDlg>},
    {" Directory / Paths ", 208, Configure<CDirectoriesDlg>},
    {" Time Adjustment   ", 205},
    {" Internet Options  ", 206, Configure<CInternetDlg>},
    {" Fax Options       ", 207, Configure<CFaxDlg>},
};

constexpr MenuEntry MailerRows[] = {
    {" Miscellaneous       ", 310, Configure<CMailerMiscDlg>},
    {" Mail Processing     ", 311, Configure<CMailProcessingDlg>},
    {" Areafix             ", 312, Configure<CAreafixDlg>},
    {" TIC Processor       ", 301},
    {" Files Requests      ", 302},
    {" External Processing ", 304, Configure<CExternalProcDlg>},
};

constexpr MenuEntry BoardRows[] = {
    {" Message Areas      ", 401, Edit<CMessageDlg>},
    {" File Areas         ", 402, Edit<CFileDlg>},
    {" General Options    ", 403, Configure<CBBSGeneralDlg>},
    {" Offline Reader     ", 404, Configure<COfflineDlg>},
    {" New Users          ", 405, Configure<CNewUsersDlg>},
    {" User Limits        ", 406, Nothing},
    {" Paging Hours       ", 407},
    {" External Protocols ", 408, Nothing},
};

constexpr MenuEntry ModemRows[] = {
    {" Hardware              ", 501, ConfigureModem<CHardwareDlg>},
    {" Command Strings       ", 502, ConfigureModem<CCommandsDlg>},
    {" Answer Control        ", 503, Configure<CAnswerDlg>},
    {" Nodelist Flags        ", 504, Configure<CNodeFlagsDlg>},
};

// Defined ahead of ConfigureRows, which points to them. Each frame starts one row lower than the
// one before, which puts its first entry level with the row that opens it: BBS lies on screen row
// 4, and its frame starts at 3.
constexpr PullDown GlobalMenu{{1, 44, 9, 64}, GlobalRows}, MailerMenu{{2, 44, 9, 66}, MailerRows};
constexpr PullDown BoardMenu{{3, 44, 12, 65}, BoardRows}, ModemMenu{{4, 44, 9, 67}, ModemRows};

constexpr MenuEntry ConfigureRows[] = {
    {" Global          -> ", 410, nullptr, &GlobalMenu},
    {" Mailer          -> ", 420, nullptr, &MailerMenu},
    {" BBS             -> ", 430, nullptr, &BoardMenu},
    {" Modem           -> ", 440, nullptr, &ModemMenu},
    Rule,
    {" Event Scheduler    ", 601, Do<EditEvents>},
    {" Nodelist           ", 602, Edit<CNodelistDlg>},
    {" Compressors        ", 603, Edit<CCompressorDlg>},
    {" Nodes              ", 604, Edit<CNodesDlg>},
    {" Menu Files         ", 605, Do<EditMenuFile>},
    {" User Editor        ", 606, Edit<CUserDlg>},
};

// Local Login only posts the key Alt-K; the login itself is not started from here.
constexpr MenuEntry LineRows[] = {
    {" Local Login   Alt-K ", 115, [](TLine&) { kbput(Key::Alt('k')); }},
    Rule,
    {" Answer Now    Alt-A ", 506, [](TLine& line) { line.AnswerNow(); }},
    {" Hangup        Alt-H ", 505},
};

constexpr MenuEntry HelpRows[] = {
    {" Help index...        ", 901},
    {" General help...      ", 902},
    {" Using help...        ", 903},
    {" Keys help...         ", 904},
    Rule,
};

// A heading's column is also the left edge of its pull-down. The numbers are multiples of 100,
// because ChooseEntry rounds the last chosen number down to one of them.
constexpr MenuHeading Headings[] = {
    {1, " File ", 100, {{1, 1, 8, 28}, FileRows}},    {7, " Utility ", 200, {{1, 7, 11, 38}, UtilityRows}},
    {16, " Mail ", 300, {{1, 16, 13, 45}, MailRows}}, {22, " Configure ", 400, {{1, 22, 13, 43}, ConfigureRows}},
    {33, " BBS ", 500, {{1, 33, 6, 55}, LineRows}},   {38, " Help ", 600, {{1, 38, 8, 61}, HelpRows}},
};

} // namespace

// A view of Headings, which lives as long as the program. constinit has it set up at compile time,
// so code that runs during static initialisation can read it too.
constinit const std::span<const MenuHeading> MenuHeadings = Headings;
