#pragma once

#include "msgbase/formats/squish_deletion.h"
#include "msgbase/formats/squish_format.h"
#include "msgbase/storage/shared_base.h"

// A Squish base: PREFIX.sqd and .sqi. It keeps its export mark, and never gives a number twice.
// New frames always go to the end; only Pack wins back the freed ones. A batch writes its new messages
// to each file at once, and takes the messages that it deleted out of the files at its end, all together and in
// steps after each of which every program finds the base whole: the index before the frames.
class SQUISH : public SharedBase {
public:
    SQUISH() = default;
    explicit SQUISH(std::string_view prefix) { Open(prefix); }
    ~SQUISH() override { UnLock(); }

    bool Open(std::string_view prefix);

    bool GetHWM(uint32_t& mark) override;
    bool SetHWM(uint32_t mark) override;
    bool WriteLinks(uint32_t number, const ThreadLinks& links) override;

    static uint32_t Hash(std::string_view name) { return SquishHash(name); }

private:
    bool Load() override;
    bool Unchanged() override;
    bool LoadHeader(const Entry& entry) override;
    bool LoadText(TextLines& lines, int width) override;
    bool StoreHeader(const Entry& entry) override;
    bool Erase(const Entry& entry) override;
    bool Append(const TextLines& lines) override;
    uint64_t KeptBack() const override { return Unwritten.Frames.size(); }
    bool WriteKeptBack() override;
    bool Settle() override;
    bool HoldsDeleted() const override { return !Deleted.empty(); }
    bool CopyLive(std::vector<PackedFile>& copies) override;

    struct Head {
        SquishFrame Frame;
        SquishMessageHeader Message;
    };

    bool LoadBaseHeader();
    // Table from Index, which it checks against the data file.
    bool FillTable();
    bool StoreBaseHeader(const SquishBaseHeader& header);
    std::optional<Head> HeadOf(const Entry& entry);
    bool Relink(uint32_t offset, le32 SquishFrame::*link, uint32_t target);
    // The steps that take the deleted messages out of the files, worked out from the frames as they are.
    SquishDeletion PlanDeletion();
    // Gives the frames that are freed, in their order.
    std::vector<uint32_t> Unlink(const std::vector<uint32_t>& gone, SquishDeletion& deletion);
    void JoinFreeChain(const std::vector<uint32_t>& freed, SquishDeletion& deletion);
    BaseFiles::Steps TakeSteps(std::string_view list);
    bool SetLinks(const SquishFrameLinks& links);
    bool StoreCounts(const std::function<void(SquishBaseHeader&)>& change);

    // What the files hold, which Unwritten is to follow; Index has Unwritten's entries too.
    SquishBaseHeader BaseHdr;
    std::vector<SquishIndexEntry> Index; // a table entry's Place is its slot here
    uint64_t DataEnd = 0;
    struct {
        std::string Frames, Index;
        SquishBaseHeader Header; // valid while there are Frames
    } Unwritten;
    // Deleted in this batch, and still in the files. Index has them as unused.
    std::vector<SquishIndexEntry> Deleted;
    SquishFrame FrameHdr; // of the message last read
    uint64_t ControlsOffset = 0;
};
