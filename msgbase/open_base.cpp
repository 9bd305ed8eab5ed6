/*
 * Turns an area record or one of the configuration's special areas into a MsgBaseLocation, and
 * that into an engine that has its base open. Both LocationOf overloads only gather fields. The
 * two OpenMsgBase overloads that take a configuration end in the one that takes a location, which
 * alone creates engines. No state is kept between calls, and the caller owns the base it gets.
 */
#include "msgbase/open_base.h"

#include "msgbase/adept.h"
#include "msgbase/fido_msg.h"
#include "msgbase/hudson.h"
#include "msgbase/internet/usenet.h"
#include "msgbase/jam.h"
#include "msgbase/pass_through.h"
#include "msgbase/squish.h"
#include "records/areas/message_areas.h"
#include "records/config/config.h"

namespace {

// Holds pointers to members, so one LocationOf can serve all the special areas. The enum value
// indexes the table unchecked: a new SpecialArea needs its row at the same place.
struct SpecialAreaFields {
    LittleEndian<StorageType> CONFIG::*Storage;
    FixedString<64> CONFIG::*Path;
    le16 CONFIG::*Board;
    AreaKind Kind;
};

// In the order of SpecialArea. A user's copy of a netmail needs its addresses for the reply.
constexpr SpecialAreaFields SpecialAreas[] = {
    {&CONFIG::NetMailStorage, &CONFIG::NetMailPath, &CONFIG::NetMailBoard, AreaKind::NetMail},
    {&CONFIG::EMailStorage, &CONFIG::EMailPath, &CONFIG::EMailBoard, AreaKind::NetMail},
    {&CONFIG::BadStorage, &CONFIG::BadPath, &CONFIG::BadBoard, AreaKind::Local},
    {&CONFIG::DupesStorage, &CONFIG::DupesPath, &CONFIG::DupesBoard, AreaKind::Local},
};

std::unique_ptr<TMsgBase> CreateEngine(const MsgBaseLocation& location)
{
    switch (location.Storage) {
    case StorageType::Jam: return std::make_unique<JAM>(location.Path);
    case StorageType::Squish: return std::make_unique<SQUISH>(location.Path);
    case StorageType::Newsgroup: return std::make_unique<USENET>(location.NewsServer, location.Newsgroup);
    case StorageType::Msg: return std::make_unique<FIDOSDM>(location.Path, location.Kind);
    case StorageType::Adept: return std::make_unique<ADEPT>(location.Path);
    case StorageType::Hudson: return std::make_unique<HUDSON>(location.Path, location.Board, location.Kind);
    case StorageType::PassThrough: return std::make_unique<PASSTHR>();
    // Reached by a stored value that matches no case; OpenMsgBase then returns null.
    default: return nullptr;
    }
}

} // namespace

MsgBaseLocation LocationOf(const TConfig& config, const MESSAGE& area)
{
    return {.Storage = area.Storage,
            .Path = config.InSystemDirectory(area.Path),
            .Board = area.Board,
            .Kind = area.IsEchoMail() ? AreaKind::Echo : AreaKind::Local,
            .NewsServer = config.NewsServer.Str(),
            .Newsgroup = area.Newsgroup.Str()};
}

MsgBaseLocation LocationOf(const TConfig& config, SpecialArea area)
{
    const SpecialAreaFields& fields = SpecialAreas[static_cast<size_t>(area)];
    const StorageType storage = config.*fields.Storage;
    // Hudson boards share one directory and are told apart by Board: netmail stored as Hudson on
    // board 5 gets HudsonPath and 5, and NetMailPath goes unused.
    return {.Storage = storage,
            .Path = config.InSystemDirectory(storage == StorageType::Hudson ? config.HudsonPath : config.*fields.Path),
            .Board = config.*fields.Board,
            .Kind = fields.Kind};
}

std::unique_ptr<TMsgBase> OpenMsgBase(const MsgBaseLocation& location, bool* heldElsewhere)
{
    auto base = CreateEngine(location);
    // Asked before the return, which destroys an engine that did not open and its answer with it.
    // Without an engine the answer is false.
    if (heldElsewhere)
        *heldElsewhere = base && base->HeldElsewhere();
    return base && base->IsOpen() ? std::move(base) : nullptr;
}

std::unique_ptr<TMsgBase> OpenMsgBase(const TConfig& config, const MESSAGE& area, bool* heldElsewhere)
{
    return OpenMsgBase(LocationOf(config, area), heldElsewhere);
}

std::unique_ptr<TMsgBase> OpenMsgBase(const TConfig& config, SpecialArea area, bool* heldElsewhere)
{
    const MsgBaseLocation location = LocationOf(config, area);
    // A type refused below never reaches the overload that sets the flag, so the caller would be
    // left with an old value.
    if (heldElsewhere)
        *heldElsewhere = false;
    return StoresMessages(location.Storage) ? OpenMsgBase(location, heldElsewhere) : nullptr;
}

bool StoresMessages(StorageType storage)
{
    using enum StorageType;
    // A new type kept in files must be added here too, or special areas that use it will not open.
    return storage == Jam || storage == Squish || storage == Msg || storage == Adept || storage == Hudson;
}

std::string_view StorageName(StorageType storage)
{
    switch (storage) {
    case StorageType::Jam: return "JAM";
    case StorageType::Squish: return "Squish<tm>";
    case StorageType::Newsgroup: return "Newsgroup";
    case StorageType::Msg: return "Fido *.MSG";
    case StorageType::Adept: return "AdeptXBBS";
    case StorageType::Hudson: return "Hudson";
    case StorageType::PassThrough: return "Passthrough";
    }
    return "???";
}
