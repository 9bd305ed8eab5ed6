/*
 * Normalizes a message area's path, gives new areas their settings and stores the message counters
 * through Amend.
 */
#include "records/areas/message_areas.h"

#include "records/config/config.h"

namespace {

constexpr uint16_t NewAreaMaxDays = 14, NewAreaMaxMessages = 200;

} // namespace

void MESSAGE::NormalizePaths()
{
    // These two storages have a directory as Path; for the others it is a base name, which must
    // not be treated as a directory.
    const bool isDirectory = Storage == StorageType::Msg || Storage == StorageType::Hudson;
    Path = isDirectory ? TConfig::FixPath(Path) : TConfig::AdjustPath(Path);
}

void MESSAGE::TakeNewAreaSettings(const CONFIG& config, std::string_view baseName)
{
    Storage = config.NewAreasStorage;
    // Not yet in normal form; Insert with a record, or the next load, sees to that.
    Path = JoinPath(config.NewAreasPath, baseName);
    Level = config.NewAreasLevel;
    Flags = config.NewAreasFlags;
    DenyFlags = config.NewAreasDenyFlags;
    WriteLevel = config.NewAreasWriteLevel;
    WriteFlags = config.NewAreasWriteFlags;
    WriteDenyFlags = config.NewAreasWriteDenyFlags;
    MaxDays = NewAreaMaxDays;
    MaxMessages = NewAreaMaxMessages;
}

bool TMsgData::StoreCounters(uint32_t count, uint32_t lowest, uint32_t highest)
{
    return Amend([&](MESSAGE& area) {
        area.ActiveMsgs = count;
        area.FirstMessage = lowest;
        area.LastMessage = highest;
    });
}
