#pragma once

#include "bbs/editors/letter_editor.h"

#include <memory>

enum class MailKind { Local, FidoNet, Internet };

// Whether mail with this address is local: it is one of the system's own, or there is none.
bool IsThisSystem(const TConfig& config, std::string_view address);
// Null when it cannot be opened, which is logged.
std::unique_ptr<TMsgBase> OpenEMailBase(const BbsContext& context);

// Writes one private mail, always into the e-mail base. FidoNet mail is also copied to the netmail base, from
// which it is exported; Internet mail waits for the gateway, with the address as its receiver.
//
//     TMailEditor editor(context);
//     if (editor.Reply(areaBase, number, OriginLine::GivesAddress))
//         editor.Menu();
class TMailEditor : public TLetterEditor {
public:
    explicit TMailEditor(const BbsContext& context);

    // These two are true when the menu is to follow. Write asks for To and Subject unless they are set.
    bool Write(MailKind kind);
    // To a message of any base, which is only read. The sender's address decides the kind of mail. Does nothing
    // for a message that is missing or not for this caller.
    bool Reply(TMsgBase& base, uint32_t number, OriginLine origin);

private:
    void PrintNotice();
    bool InputTo();
    CodedText ObjectionToReceiver() const;
    bool InputAddress();
    bool ConfirmAddress();
    void InputSubject() override;
    void AskPrivate();
    void AddressReply(const Source& source);

    uint32_t NextPosition() override;
    void Save() override;
    TextLines AddressedText(MessageHeader& header) const;

    MailKind Kind = MailKind::Local;
    bool Private = false;
};
