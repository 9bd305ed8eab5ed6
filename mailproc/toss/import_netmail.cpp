#include "mailproc/own_address.h"
#include "mailproc/toss/toss.h"
#include "records/users/user_base.h"

namespace {

constexpr std::string_view AreaName = "NetMail";

bool HasVisibleText(const TextLines& text)
{
    return std::ranges::any_of(text, [](const std::string& line) { return !line.empty() && !IsKludge(line); });
}

// Mail in transit is for somebody else, whatever his name.
bool IsForLocalUser(const TConfig& config, const MessageHeader& message)
{
    return config.Addresses.Contains(ParseInOwnZone(config.Addresses, message.ToAddress)) &&
           TUser(config.InSystemDirectory(config.UsersFile)).GetData(message.To, TUser::Names::LoginOrReal);
}

} // namespace

// True when the message is stored wherever it belongs.
bool TMailProcessor::ImportNetMail(Toss& toss, uint32_t position)
{
    const PACKET& message = toss.Packet;
    CloseArea(toss);
    const bool empty = !HasVisibleText(message.Text);
    Log.Write("*Netmail: %s -> %s%s", message.From, message.To, empty ? " (Empty)" : "");
    Log.Write("*         %s -> %s", message.FromAddress, message.ToAddress);
    if (empty && !Cfg.ImportEmpty) {
        Display.AddLine("%6lu %-32.32s %-12.12s Empty, skipped", position, AreaName, "");
        return true;
    }

    ++NetMailCount;
    // What a packet that was set aside has brought already.
    TossStore& store = toss.Store;
    if (store.HasNetMail(message)) {
        TMsgBase* dupes = store.StoreIn(SpecialArea::Dupes, message);
        if (!dupes && store.IsHeld(SpecialArea::Dupes))
            return toss.Wait();
        ++DupeCount;
        if (dupes)
            ListStored(position, AreaName, "(Duplicate)", *dupes);
        return dupes != nullptr;
    }
    // The user's copy comes first. Once the netmail base holds the letter, a second toss of its packet takes it
    // for a duplicate, which must not cost him his copy. When the netmail base cannot take it, the note of the copy
    // keeps the next toss of the packet from giving it to him again; a kill between the two may.
    if (IsForLocalUser(Cfg, message) && !store.HasUserCopy(message)) {
        if (!store.StoreIn(SpecialArea::EMail, message))
            return store.IsHeld(SpecialArea::EMail) ? toss.Wait() : false;
        store.NoteUserCopy(message);
    }
    TMsgBase* base = store.StoreIn(SpecialArea::NetMail, message);
    if (!base)
        return store.IsHeld(SpecialArea::NetMail) ? toss.Wait() : false;
    store.NoteNetMail(message);
    ListStored(position, AreaName, StorageName(Cfg.NetMailStorage), *base);
    return true;
}
