#pragma once

#include "msgbase/open_base.h"
#include "records/areas/message_areas.h"
#include "utils/utility.h"

// The steps of vmbase. Export marks and last-read pointers are message numbers that are kept outside a base, so
// every step that takes numbers away moves them too. They only ever move down: when a step is cut short, a message
// may be offered twice, but none is passed over.
class MessageMaintenance {
public:
    // With `onlyArea`, every step but Reindex keeps to the area with that key.
    MessageMaintenance(const TConfig& config, std::optional<std::string_view> onlyArea, Report& report);

    void Reindex();
    // `date` is the one by which a message's age is judged.
    void Purge(MDATE MessageHeader::*date);
    void Pack();
    void Link();

private:
    struct Area {
        MESSAGE Record;
        MsgBaseLocation Location;
        std::string BaseName; // the same for all areas whose messages lie in the same files
    };
    // Works on one area and returns whether all went well.
    using Work = std::function<bool(const Area&, TMsgBase&)>;

    void BeginStep(std::string_view title);
    bool IsChosen(const Area& area) const;
    void WorkOn(const Area& area, std::string_view verb, const Work& work);
    void WorkOnChosen(std::string_view verb, const Work& work);

    bool PurgeArea(const Area& area, TMsgBase& base, MDATE MessageHeader::*date);
    // In an area with links, the messages above it wait for the scan. For a locked base.
    std::optional<uint32_t> ExportMark(const Area& area, TMsgBase& base);
    bool PackBase(const Area& area, TMsgBase& base);
    bool LinkArea(const Area& area, TMsgBase& base);

    bool StoreCounters(const Area& area, TMsgBase& base);
    std::optional<NumberMoves> NumbersMovedBy(const Area& area, const NumberMap& marks,
                                              const NumberMap& pointers) const;

    const TConfig& Config;
    std::optional<std::string_view> OnlyArea;
    Report& Out;
    TMsgData Table;
    std::vector<Area> Areas; // those whose messages are stored here
};
