#pragma once

#include "mailproc/mail_processor.h"
#include "msgbase/open_base.h"
#include "msgbase/packet.h"
#include "records/areas/message_areas.h"
#include "records/nodes/nodes.h"
#include "tests/support/fixtures.h"

struct Mail : MessageHeader {
    Strings Text;
};

// A message whose text is given with '|' between its lines.
Mail MakeMail(std::string_view from, std::string_view to, std::string_view text);
// Echomail from a link. The subject is also its MSGID.
Mail Echo(std::string_view tag, std::string_view subject, std::string_view from = "2:999/20",
          std::string_view foot = "SEEN-BY: 999/20|\1PATH: 999/20");

// Holds a JAM or Squish base as other programs do, with a record lock on the first byte of this file.
File HoldAsAnotherProgram(std::string_view path);

// The subjects, with blanks between them.
std::string Subjects(const std::vector<Mail>& messages);
std::vector<Mail> PacketMail(std::string_view path);

// The system 2:999/5 in the working directory, with JAM bases under msg/ and the directories in/ and out/.
class MailSystem : public testing::Test {
protected:
    MailSystem();

    // The area's key and base are named after the tag.
    MESSAGE AddArea(std::string_view tag, std::string_view links, StorageType storage = StorageType::Jam);
    MESSAGE Area(std::string_view tag);
    void AddNode(std::string_view address, const std::function<void(NODES&)>& fill);
    // A packet from the sender of the first message, unless `origin` is given.
    void Receive(const std::vector<Mail>& messages, std::string_view password = "", std::string_view origin = "");

    void Write(const auto& where, const Mail& mail) { Store(*OpenMsgBase(Cfg, where), mail); }
    std::vector<Mail> In(SpecialArea special) { return MailOf(*OpenMsgBase(Cfg, special)); }
    std::vector<Mail> In(const MESSAGE& area) { return MailOf(*OpenMsgBase(Cfg, area)); }
    std::vector<Mail> In(std::string_view tag) { return In(Area(tag)); }

    void Toss();

    static void Store(TMsgBase& base, const Mail& mail);
    static std::vector<Mail> MailOf(TMsgBase& base);
    friend std::vector<Mail> PacketMail(std::string_view path);

    TConfig Cfg;
    MemoryLog Log;
    TMailProcessor Processor{Cfg, Log};

private:
    int PacketsMade = 0;
};
