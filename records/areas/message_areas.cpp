#include "records/areas/message_areas.h"

#include "records/config/config.h"

void MESSAGE::NormalizePaths()
{
    const bool isDirectory = Storage == StorageType::Msg || Storage == StorageType::Hudson;
    Path = isDirectory ? TConfig::FixPath(Path) : TConfig::AdjustPath(Path);
}

bool TMsgData::StoreCounters(uint32_t count, uint32_t lowest, uint32_t highest)
{
    return Amend([&](MESSAGE& area) {
        area.ActiveMsgs = count;
        area.FirstMessage = lowest;
        area.LastMessage = highest;
    });
}
