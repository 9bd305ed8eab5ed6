/*
 * Looks a key up in a table and runs its action inside the call, so the line takes no step until
 * the menu, dialog, session or mail pass has returned.
 */
#include "console/line/operator_keys.h"

#include "console/line/line.h"
#include "console/line/sessions.h"
#include "console/mail_pass.h"
#include "console/menu/node_dialogs.h"
#include "console/menu/operator_menu.h"
#include "console/outbound_queue.h"

namespace {

// Has no entry in the table: the result of ObeyOperatorKey alone tells the caller to leave.
constexpr KeyCode ExitKey = Key::Alt('x');

constexpr struct {
    KeyCode Code;
    void (*Action)(TLine&);
} OperatorKeys[] = {
    {Key::Esc, ProcessMenu},
    {Key::ScanEsc, ProcessMenu},
    {Key::Alt('a'), [](TLine& line) { line.AnswerNow(); }},
    {Key::Alt('i'), [](TLine&) { MailProcessorThread(MailSteps::Import); }},
    {Key::Alt('k'), [](TLine&) { LocalThread(); }},
    {Key::Alt('m'), [](TLine&) { CPollDlg(); }},
    {Key::Alt('p'), [](TLine&) { MailProcessorThread(MailSteps::Import | MailSteps::Export | MailSteps::Pack); }},
    {Key::Alt('q'), [](TLine&) { RebuildOutboundQueue(); }},
    {Key::Alt('r'), [](TLine&) { CRequestDlg(); }},
    {Key::Alt('s'), [](TLine&) { CAttachDlg(); }},
};

} // namespace

bool ObeyOperatorKey(KeyCode key, TLine& line)
{
    // A key without an entry does nothing here.
    for (const auto& [code, action] : OperatorKeys) {
        if (code == key)
            action(line);
    }
    return key != ExitKey;
}
