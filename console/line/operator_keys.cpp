#include "console/line/operator_keys.h"

#include "console/line/line.h"
#include "console/line/sessions.h"
#include "console/mail_pass.h"
#include "console/outbound_queue.h"

namespace {

constexpr KeyCode ExitKey = Key::Alt('x');

constexpr struct {
    KeyCode Code;
    void (*Action)(TLine&);
} OperatorKeys[] = {
    {Key::Alt('a'), [](TLine& line) { line.AnswerNow(); }},
    {Key::Alt('i'), [](TLine&) { MailProcessorThread(MailSteps::Import); }},
    {Key::Alt('k'), [](TLine&) { LocalThread(); }},
    {Key::Alt('p'), [](TLine&) { MailProcessorThread(MailSteps::Import | MailSteps::Export | MailSteps::Pack); }},
    {Key::Alt('q'), [](TLine&) { RebuildOutboundQueue(); }},
};

} // namespace

bool ObeyOperatorKey(KeyCode key, TLine& line)
{
    for (const auto& [code, action] : OperatorKeys) {
        if (code == key)
            action(line);
    }
    return key != ExitKey;
}
