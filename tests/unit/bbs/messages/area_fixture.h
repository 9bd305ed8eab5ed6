#pragma once

#include "bbs/messages/inquire.h"
#include "bbs/messages/message.h"
#include "msgbase/open_base.h"
#include "tests/unit/bbs/scripted_caller.h"

// Ann Smith in the message area MAIN, with paging off unless a test turns it on.
class InArea : public ScriptedCaller {
protected:
    using AreaEdit = std::function<void(MESSAGE&)>;

    InArea();

    void AddArea(std::string_view key, const AreaEdit& change = {});
    void AmendArea(std::string_view key, const AreaEdit& change);
    MESSAGE StoredArea(std::string_view key);
    std::unique_ptr<TMsgBase> Base(std::string_view key = "MAIN") { return OpenMsgBase(Cfg, StoredArea(key)); }

    // From Bob to All, with the text "About" and the subject, unless `change` says otherwise.
    void Post(std::string_view subject, const std::function<void(TMsgBase&)>& change = {},
              std::string_view key = "MAIN");
    // A private message from Bob to Carol, in whose subject and text stands "hush".
    void PostSecret(std::string_view key = "MAIN");

    // What the caller is shown of a command, for which these must be just the keys.
    std::string Do(std::string_view keys, const std::function<void()>& command);
    std::string Do(std::string_view keys, void (TMessage::*command)());
    std::string Search(std::string_view keys, TInquire::Kind kind = TInquire::Kind::Text);
    uint32_t Pointer() { return LastRead(User, "MAIN").value_or(0); }

    TMessage Area{Context()};
};

// The subjects of the messages that a text shows, in their order and with blanks between them.
std::string SubjectsIn(std::string_view shown);

inline bool Has(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}
