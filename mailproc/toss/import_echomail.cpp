#include "mailproc/own_address.h"
#include "mailproc/toss/new_area.h"
#include "mailproc/toss/toss.h"

#include <utility>

// Unwritable: the area would have been made, and could not be. That is a failure like any other write's, and the
// packet waits for the disk rather than put its mail in the bad base.
enum class TMailProcessor::Verdict { Good, BadArea, BadOrigin, ReceiveOnly, Duplicate, Unprotected, Unwritable };

namespace {

// By verdict, as the list shows them.
constexpr std::string_view VerdictTexts[] = {
    "", "(Bad area)", "(Bad origin)", "(Receive only)", "(Duplicate)", "(Unsecured)", ""};

constexpr std::string_view TextOf(auto verdict)
{
    return VerdictTexts[static_cast<size_t>(verdict)];
}

// With the sender in its SEEN-BY lines, a message is never sent back. The trail is the toss's, whose lists
// keep their room from message to message.
void ExtendTrail(EchoTrail& trail, TextLines& text, NetAddress sender, NetAddress own)
{
    trail.SeenBy.Clear();
    trail.Path.Clear();
    trail.TakeFrom(text);
    trail.PassThrough(sender);
    trail.PassThrough(own);
    trail.AppendStored(text);
}

} // namespace

// True when the message is stored somewhere, be it in the bad base. Only mail that has no area here, or that its
// area does not take, goes there: a base that cannot take a message leaves it in its packet, which is set aside.
bool TMailProcessor::ImportEchoMail(Toss& toss, std::string_view tag, uint32_t position)
{
    PACKET& message = toss.Packet;
    const NetAddress sender = toss.SenderOf(Cfg.Addresses, message.FromAddress);
    OpenArea(toss, tag);
    const Verdict verdict = Judge(toss, sender);
    if (!toss.Store.Announce()) {
        Halt("echotoss.log");
        return false;
    }
    ++toss.TossCount;
    const EchoArea* area = toss.Store.Area();
    ExtendTrail(toss.Trail, message.Text, sender, area ? AreaAddress(Cfg, area->Record) : Cfg.Addresses.Main());
    if (verdict == Verdict::Unwritable)
        return false;
    if (verdict != Verdict::Good)
        return SetMessageAside(toss, verdict, position);

    // A base may keep what it is given until its batch ends, so the ring is saved only after the bases, and what
    // a kill leaves in a base without its identity is found there by the next pass (TossStore::CatchUpRing). The
    // links' packets of a pass-through area are written at once and cannot be looked into: its identities go
    // into the files at once too, into a place of the ring made beforehand, which a full disk cannot refuse, and
    // into setaside.dat, where no newer mail pushes them out before the packet is tossed again.
    // A state file that cannot take the identity stops the pass before the message leaves.
    TDupes& dupes = toss.Store.DupeBase;
    SetAsideMail& setAside = toss.Store.SetAside;
    const bool passing = area && area->Record.Storage == StorageType::PassThrough;
    if (passing && !dupes.Prepare(tag))
        Halt("dupes.dat");
    else if (passing && !setAside.Reserve())
        Halt("setaside.dat");
    if (Halted)
        return false;
    const Stored stored = StoreEchoMail(toss, message, position);
    if (stored == Stored::HeldElsewhere) {
        --toss.TossCount; // nothing went into the area
        return toss.Wait();
    }
    if (stored == Stored::Yes && !passing) {
        const uint32_t identity = EchoMailIdentity(message);
        dupes.Add(tag, identity);
        toss.Store.NoteStored({MailRing::Echo(tag), identity});
    }
    if (stored == Stored::Yes && passing) {
        if (!dupes.Record(tag, message))
            Halt("dupes.dat");
        if (!setAside.Record(toss.Key, MailRing::Echo(tag), EchoMailIdentity(message)))
            Halt("setaside.dat");
    }
    return stored == Stored::Yes;
}

void TMailProcessor::Halt(std::string_view file)
{
    if (!std::exchange(Halted, true))
        Log.Write("!Unable to write %s, so the pass stops before more mail leaves", file);
}

// Creates the area where the sender may do that.
TMailProcessor::Verdict TMailProcessor::Judge(Toss& toss, NetAddress sender)
{
    TossStore& store = toss.Store;
    const std::string& tag = *toss.Area;
    // A link with a session password has its mail delivered into the protected inbound, where nobody else's
    // comes. Mail elsewhere that names it may be anyone's, and the other links would trust it as ours.
    if (!toss.InProtectedInbound && (toss.FromProtectedOrigin || toss.IsProtected(sender))) {
        if (!std::exchange(toss.ToldUnprotected, true))
            Log.Write("!Not from a protected session");
        return Verdict::Unprotected;
    }
    // Anyone can write a link's address into a message, but only the link has its packet password.
    if (Cfg.SecureMail && !toss.HasPasswordOf(sender))
        return Verdict::BadOrigin;
    if (!store.Area() && !MayCreateArea(toss.RecordOf(sender), tag))
        return Verdict::BadArea;
    if (!store.Area() && !store.Create(tag, sender))
        return Verdict::Unwritable;

    if (const Verdict verdict = JudgeLink(*store.Area(), sender); verdict != Verdict::Good)
        return verdict;
    return store.IsDuplicate(tag, toss.Packet) ? Verdict::Duplicate : Verdict::Good;
}

TMailProcessor::Verdict TMailProcessor::JudgeLink(const EchoArea& area, NetAddress sender) const
{
    const AreaLink* link = area.FindLink(sender);
    if (!link && Cfg.SecureMail)
        return Verdict::BadOrigin;
    if (link && link->ReceiveOnly)
        return Verdict::ReceiveOnly;
    return Verdict::Good;
}

// Into the area in hand. A message that is not stored keeps its AREA line. Stored::No when the base could not be
// opened, or failed to take it.
TMailProcessor::Stored TMailProcessor::StoreEchoMail(Toss& toss, TMsgBase& message, uint32_t position)
{
    EchoArea& area = *toss.Store.Area();
    if (area.HeldElsewhere)
        return Stored::HeldElsewhere;
    if (!area.Base)
        return Stored::No;
    message.Text.First();
    message.Text.Remove();
    if (!area.Base->Add(message)) {
        AddAreaLine(message.Text, *toss.Area);
        if (area.Base->HeldElsewhere()) {
            toss.Store.KeepOut(area);
            return Stored::HeldElsewhere;
        }
        Log.Write("!Unable to store a message in %s", area.Record.Path);
        return Stored::No;
    }
    if (area.Record.Storage == StorageType::PassThrough)
        return ExportEchoMail(area, position, toss.Store.Packets).Complete ? Stored::Yes : Stored::NotForwarded;
    ListStored(position, *toss.Area, StorageName(area.Record.Storage), *area.Base);
    return Stored::Yes;
}

// The message keeps its AREA line, so that it can be tossed again, and gets a note of why it was not.
bool TMailProcessor::SetMessageAside(Toss& toss, Verdict verdict, uint32_t position)
{
    const bool duplicate = verdict == Verdict::Duplicate;
    TossStore& store = toss.Store;
    AddSetAsideNote(toss.Packet.Text, {Cfg.Addresses.WithZone(toss.Packet.Origin()), std::string(TextOf(verdict))});
    TMsgBase* base = duplicate ? store.StoreIn(SpecialArea::Dupes, toss.Packet) : nullptr;
    // A duplicate waits for its own base rather than pass for bad mail.
    const bool waits = duplicate && !base && store.IsHeld(SpecialArea::Dupes);
    if (!base && !waits)
        base = store.StoreIn(SpecialArea::Bad, toss.Packet);
    if (waits || (!base && store.IsHeld(SpecialArea::Bad))) {
        --toss.TossCount;
        return toss.Wait();
    }
    ++(duplicate ? DupeCount : BadCount);
    if (base)
        ListStored(position, *toss.Area, TextOf(verdict), *base);
    return base != nullptr;
}

// Only what had no area may go in once it has one. A message from before the toss wrote notes has none, and
// was set aside for that reason or not at all, since only the bad base is tossed again.
bool TMailProcessor::MayTossAgain(TMsgBase& message, uint32_t position)
{
    const auto note = TakeSetAsideNote(message.Text);
    if (!note || note->Reason == TextOf(Verdict::BadArea))
        return true;
    StaysSetAside(position, note->Origin, note->Reason);
    return false;
}

// An area that has been made since takes the message only from a node that it would take it from at a toss.
bool TMailProcessor::AreaTakesFrom(const EchoArea& area, const TMsgBase& message, uint32_t position)
{
    const NetAddress sender = ParseInOwnZone(Cfg.Addresses, message.FromAddress);
    const Verdict verdict = JudgeLink(area, sender);
    if (verdict == Verdict::Good)
        return true;
    StaysSetAside(position, sender, TextOf(verdict));
    return false;
}

void TMailProcessor::StaysSetAside(uint32_t position, NetAddress from, std::string_view reason)
{
    Log.Write("!#%lu of %s stays there: from %s, %s", position, Cfg.BadPath, from.Text(), reason);
}

// Begins a run of messages with this tag, unless that is under way. Returns whether the tag has an area.
bool TMailProcessor::OpenArea(Toss& toss, std::string_view tag)
{
    if (toss.Area != tag) {
        CloseArea(toss);
        toss.Area = tag;
        toss.Store.Enter(tag);
    }
    return toss.Store.Area() != nullptr;
}

void TMailProcessor::CloseArea(Toss& toss)
{
    if (toss.TossCount != 0)
        Log.Write(":   %-20.20s (Toss=%04d)", *toss.Area, toss.TossCount);
    toss.Store.Leave();
    toss.Area.reset();
    toss.TossCount = 0;
}

void TMailProcessor::ListStored(uint32_t position, std::string_view area, std::string_view status, TMsgBase& base)
{
    if (Display.IsShown())
        Display.AddLine("%6lu %-32.32s %-12.12s %6lu", position, area, status, base.UidToMsgn(base.Highest()));
}
