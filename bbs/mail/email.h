#pragma once

#include "bbs/editors/mail_editor.h"
#include "bbs/mail/own_mail.h"

// The caller's private mail: those messages of the e-mail base that are to or from the caller, whether marked
// private or not. Each operation opens the base for itself. Mail is named by its number and loaded afresh for
// every use, because a number may have gone to somebody else's mail meanwhile.
class TEMail : protected BbsContext {
public:
    enum class Selection { Unread, All };

    explicit TEMail(const BbsContext& context) : BbsContext(context) {}

    // Starts reading the unread mail, if there is any.
    void CheckUnread();
    // The mail to the caller, with a prompt behind each.
    void ReadMessages(Selection selection);
    void BriefList();

    // These show the caller's own mail too, and move the last-read pointer.
    void ReadNext() { ReadNeighbour(Direction::Forward); }
    void ReadPrevious() { ReadNeighbour(Direction::Backward); }
    // The first from this position of the base on.
    void Read(uint32_t position);
    void ReadNonStop();

    // The options /T="receiver" and /S="subject" spare the caller those questions.
    void Write(MailKind kind, std::string_view options);
    // To the mail at the last-read pointer.
    void Reply();
    // Asks which mail to erase.
    void Delete();

    bool ShowKludges = false;

private:
    enum class Paging { Paged, NonStop };
    enum class NextStep { ShowAgain, AskAgain, GoOn, GoOnToUnread, Leave };

    MailOwner Owner() const { return MailOwner(*this); }

    // mailbox.cpp
    bool HasUnread(TMsgBase& base);
    bool IsIncoming(const MessageHeader& mail, Selection selection) const;
    NextStep AskWhatNext(TMsgBase& base, uint32_t number);
    void Kill(TMsgBase& base, uint32_t number);
    void Unreceive(TMsgBase& base, uint32_t number);

    // email.cpp
    void ReadNeighbour(Direction direction);
    void ShowNearest(TMsgBase& base, uint32_t beside, Direction direction);
    uint32_t Pointer() const;
    // These two do nothing for a mail that is missing or not the caller's.
    bool Show(TMsgBase& base, uint32_t number, Paging paging = Paging::Paged);
    void ReplyTo(TMsgBase& base, uint32_t number);
};
