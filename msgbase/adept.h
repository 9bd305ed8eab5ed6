#pragma once

#include "msgbase/formats/adept_format.h"
#include "msgbase/storage/shared_base.h"

// An AdeptXBBS base: PREFIX.Data, .Index and .Text. It keeps no reply links and no export mark.
// A deleted message keeps its place and its number until the base is packed.
class ADEPT : public SharedBase {
public:
    ADEPT() = default;
    explicit ADEPT(std::string_view prefix) { Open(prefix); }

    bool Open(std::string_view prefix);

    bool Next(uint32_t& number) override;
    bool Previous(uint32_t& number) override;

private:
    bool Load() override;
    bool Unchanged() override;
    bool LoadHeader(const Entry& entry) override;
    bool LoadText(TextLines& lines, int width) override;
    bool StoreHeader(const Entry& entry) override;
    bool Erase(const Entry& entry) override;
    bool Append(const TextLines& lines) override;
    bool CopyLive(std::vector<PackedFile>& copies) override;
    void TakeHeader(const MessageHeader& other) override { TakeHeaderWithoutLinks(other); }

    std::optional<AdeptHeader> LiveHeader(const Entry& entry);
    bool Rewrite(const Entry& entry, const AdeptHeader& header);

    uint32_t Records = 0;  // a table entry's Place is its record number
    int64_t IndexTime = 0; // a deletion changes no size, so it shows in this
    AdeptHeader MsgHdr;    // of the message last read
};
