#pragma once

#include "mailproc/echo/export_packets.h"
#include "mailproc/toss/areas_bbs.h"
#include "mailproc/toss/set_aside_mail.h"
#include "msgbase/dupes.h"
#include "msgbase/open_base.h"
#include "records/areas/echotoss.h"

#include <set>
#include <utility>

// Everything that a toss writes to. Bases stay open from packet to packet, and one Commit puts all of them
// on disk, which is what makes a toss both safe and fast. Only the area in hand is locked against the lines.
class TossStore {
public:
    TossStore(const TConfig& config, TLog& log);

    TDupes DupeBase;
    TDupes NetMailRing; // which only finds where the last commit ended
    SetAsideMail SetAside;
    ExportPackets Packets; // for the copies of pass-through mail

    // The area in hand; null when there is none.
    EchoArea* Area() const { return Current; }
    // Takes in hand the area of msg.dat, else of AREAS.BBS, that has this tag, which is in upper case.
    bool Enter(std::string_view tag);
    // Adds an area for the tag, linked to its sender, and enters it.
    bool Create(std::string_view tag, NetAddress sender);
    void Leave();
    // Names the area in hand in echotoss.log, once in a toss and before anything goes into it: so that what a kill
    // or a failure leaves in it is sent by the next scan, whichever areas the next toss fills. False when it cannot.
    [[nodiscard]] bool Announce();

    // Adds a copy of the message to a special base. Returns that base, or null after a failure.
    TMsgBase* StoreIn(SpecialArea special, const TMsgBase& message);
    // Whether another program has kept the special base locked, so that nothing more is written to it.
    bool IsHeld(SpecialArea special) const { return HeldSpecials.contains(special); }
    // For an area whose base another program has kept locked for longer than a lock waits. Nothing more is written
    // to it in this toss, and what it cannot store stays in its packets for the next pass.
    void KeepOut(EchoArea& area);

    struct Identity {
        MailRing Ring;
        uint32_t Value;
    };
    // The packet in hand. What it brings to the bases is noted, so that the next toss of it finds that as a
    // duplicate if it is set aside, or if a commit comes in its middle.
    void BeginPacket(std::optional<PacketKey> packet);
    void NoteStored(Identity identity) { InHand.push_back(std::move(identity)); }
    // Whether it was stored in full, or is set aside.
    void EndPacket(bool inFull);

    // Whether the echomail is in the area's ring, or came from a packet that was set aside.
    bool IsDuplicate(std::string_view tag, const TMsgBase& message);
    // Whether the netmail reached its base from a packet that was set aside. Netmail is otherwise never
    // taken for a duplicate.
    bool HasNetMail(const TMsgBase& message);
    // For a netmail that has just been stored.
    void NoteNetMail(const TMsgBase& message);
    // Whether the user's copy of the netmail reached the mailbox from a packet that was set aside, and the note of
    // one that has just been stored.
    bool HasUserCopy(const TMsgBase& message) const;
    void NoteUserCopy(const TMsgBase& message);

    // True when all that was stored since the last call is on disk, and due for export. Only then may the
    // packets go that it came from, which were stored in full, and which are then never stored again.
    [[nodiscard]] bool Commit();
    // A state file that a commit could not write since the last call, if any.
    std::optional<std::string_view> TakeUnwritten() { return std::exchange(Unwritable, std::nullopt); }

private:
    struct OpenArea {
        EchoArea Area;
        bool Changed = false;
    };

    OpenArea* Open(std::string_view tag);
    std::optional<MESSAGE> Find(std::string_view tag);
    TMsgBase* Special(SpecialArea special);
    void KeepOut(SpecialArea special);
    void SetAsideInHand();
    void CatchUpRing(TDupes& dupes, std::string_view tag, const MailRing& ring, TMsgBase& base);
    bool SyncBases();
    void StoreCounts();

    const TConfig& Cfg;
    TLog& Log;
    TMsgData Data;
    TEchoLink Links;
    std::vector<AreasBbsEntry> Listed;
    std::map<std::string, OpenArea, std::less<>> Areas;
    std::map<SpecialArea, std::unique_ptr<TMsgBase>> Specials;
    std::set<SpecialArea> HeldSpecials; // locked by another program
    struct SetAsideIdentity {
        std::optional<PacketKey> Packet;
        Identity Of;
    };
    std::vector<SetAsideIdentity> StoredOfSetAside;     // since the last commit
    std::vector<std::optional<PacketKey>> StoredInFull; // the same
    std::optional<std::optional<PacketKey>> Packet;     // the packet in hand, while there is one
    std::vector<Identity> InHand;                       // what it brought to the bases since the last commit
    EchoArea* Current = nullptr;
    std::set<std::string, std::less<>> Announced; // in echotoss.log
    bool Intact = true;                           // nothing that was reported as stored has been lost since
    std::optional<std::string_view> Unwritable;
};
