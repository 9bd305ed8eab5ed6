#pragma once

#include "msgbase/area_kind.h"
#include "msgbase/formats/hudson_format.h"
#include "msgbase/storage/shared_base.h"

// One board of a Hudson base. All boards of the directory draw their numbers from one counter, and Pack
// packs and renumbers all of them. A base is full at number 65534 or 16 MB of text.
class HUDSON : public SharedBase {
public:
    HUDSON() = default;
    HUDSON(std::string_view directory, unsigned board, AreaKind kind = AreaKind::Local)
    {
        Open(directory, board, kind);
    }

    bool Open(std::string_view directory, unsigned board, AreaKind kind = AreaKind::Local);

    // Both answer with their argument when there is no such message.
    uint32_t MsgnToUid(uint32_t position) override;
    uint32_t UidToMsgn(uint32_t number) override;

private:
    bool Load() override;
    bool Unchanged() override;
    bool LoadHeader(const Entry& entry) override;
    bool LoadText(TextLines& lines, int width) override;
    bool StoreHeader(const Entry& entry) override;
    bool Erase(const Entry& entry) override;
    bool Append(const TextLines& lines) override;
    bool CopyLive(std::vector<PackedFile>& copies) override;
    NumberMap NumbersAfterPack() override;
    void TakeHeader(const MessageHeader& other) override { TakeHeaderWithoutLinks(other); }

    bool HoldsItsMessages();
    bool StoreInfo(const HudsonInfo& info);
    std::optional<std::string> TextOf(const HudsonHeader& header, uint16_t blocks);
    NumberTable AllBoards() const;

    uint8_t Board = 0;
    AreaKind Kind = AreaKind::Local;
    HudsonInfo StoredInfo;                // as it is in the file
    HudsonInfo MsgInfo;                   // with the counts that the index gives
    std::vector<HudsonIndexEntry> MsgIdx; // of all boards; a table entry's Place is its record here
    HudsonHeader MsgHdr;                  // of the message last read
    size_t CheckedRecords = 0;            // of MsgIdx, whose headers and texts have been found in place
};
