#pragma once

// The one place that knows which engine serves which storage type.

#include "msgbase/area_kind.h"
#include "msgbase/msg_base.h"
#include "records/config/storage_type.h"

#include <memory>

class TConfig;
struct MESSAGE;

// The bases that the configuration names, rather than an area record.
enum class SpecialArea { NetMail, EMail, Bad, Dupes };

// The keys under which their last-read pointers are kept.
constexpr std::pair<SpecialArea, std::string_view> SpecialAreaKeys[] = {
    {SpecialArea::NetMail, "NetMail"},
    {SpecialArea::EMail, "EMail"},
    {SpecialArea::Bad, "BadMsgs"},
    {SpecialArea::Dupes, "Dupes"},
};

struct MsgBaseLocation {
    StorageType Storage = StorageType::Jam;
    std::string Path;   // of the files without their extension, or the directory of a *.MSG or Hudson base
    uint16_t Board = 0; // Hudson
    AreaKind Kind = AreaKind::Local;
    std::string NewsServer, Newsgroup;

    bool operator==(const MsgBaseLocation&) const = default;
};

// A relative path is taken from the system directory.
MsgBaseLocation LocationOf(const TConfig& config, const MESSAGE& area);
MsgBaseLocation LocationOf(const TConfig& config, SpecialArea area);

// Opens a base, creating its files but not its directory. Null when that fails or the type is unknown;
// `heldElsewhere` then says whether another program kept the base locked all the while.
std::unique_ptr<TMsgBase> OpenMsgBase(const MsgBaseLocation& location, bool* heldElsewhere = nullptr);
std::unique_ptr<TMsgBase> OpenMsgBase(const TConfig& config, const MESSAGE& area, bool* heldElsewhere = nullptr);
// Also null when the configured type is not one that stores messages here.
std::unique_ptr<TMsgBase> OpenMsgBase(const TConfig& config, SpecialArea area, bool* heldElsewhere = nullptr);

// Whether bases of this type are files on this machine, unlike newsgroups and pass-through areas.
bool StoresMessages(StorageType storage);
// The type as the mail processor's lists show it: "JAM", "Squish<tm>" and so on, or "???".
std::string_view StorageName(StorageType storage);
