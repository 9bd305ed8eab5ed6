#pragma once

#include "bbs/mail/email.h"
#include "tests/unit/bbs/messages/area_fixture.h"

// Ann Smith, alias Annie, and her mail on the system 2:240/5, which Bob Baker calls too.
class WithMail : public InArea {
protected:
    WithMail()
    {
        User.RealName = "Annie";
        AddUser("Bob Baker");
        Cfg.Addresses.Add("2:240/5");
    }

    // Puts both bases into a directory of their own.
    void UseStorage(StorageType storage)
    {
        const std::string directory = Format("bases%d/", storage);
        const std::string_view end = storage == StorageType::Msg ? "/" : "";
        Cfg.EMailStorage = Cfg.NetMailStorage = storage;
        Cfg.HudsonPath = directory;
        Cfg.EMailPath = Format("%semail%s", directory, end);
        Cfg.NetMailPath = Format("%snetmail%s", directory, end);
        Cfg.EMailBoard = 1;
        Cfg.NetMailBoard = 2;
        ASSERT_TRUE(BuildPath(DirectoryOf(Cfg.EMailPath)) && BuildPath(DirectoryOf(Cfg.NetMailPath)));
    }

    std::unique_ptr<TMsgBase> Mail(SpecialArea area = SpecialArea::EMail) { return OpenMsgBase(Cfg, area); }

    // Written here and not marked private, which makes no difference. The text is "About" and the subject.
    void Send(std::string_view from, std::string_view to, std::string_view subject,
              const std::function<void(TMsgBase&)>& change = {})
    {
        const auto base = Mail();
        base->Local = true;
        base->From = from;
        base->To = to;
        base->Subject = subject;
        base->Written = base->Arrived = MDATE::Current();
        base->Text = {Format("About %s", subject)};
        if (change)
            change(*base);
        ASSERT_TRUE(base->Add());
    }

    std::string DoMail(std::string_view keys, void (TEMail::*command)())
    {
        return Do(keys, [&] { (EMail.*command)(); });
    }

    std::string ReadAll(std::string_view keys)
    {
        return Do(keys, [&] { EMail.ReadMessages(TEMail::Selection::All); });
    }

    TEMail EMail{Context()};
};
