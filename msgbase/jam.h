#pragma once

#include "msgbase/formats/jam_format.h"
#include "msgbase/storage/shared_base.h"

// A JAM base: PREFIX.jhr, .jdt and .jdx, and an empty .jlr for the programs that insist on one.
// A deleted message keeps its place and its number until the base is packed. A batch writes its new
// messages to each file at once.
class JAM : public SharedBase {
public:
    JAM() = default;
    explicit JAM(std::string_view prefix) { Open(prefix); }
    ~JAM() override { UnLock(); }

    bool Open(std::string_view prefix);

    uint32_t Lowest() override;
    uint32_t Highest() override;
    bool Next(uint32_t& number) override { return Follow(SharedBase::Next(number), number); }
    bool Previous(uint32_t& number) override { return Follow(SharedBase::Previous(number), number); }
    uint32_t MsgnToUid(uint32_t position) override;

private:
    bool Load() override;
    bool Unchanged() override;
    bool LoadHeader(const Entry& entry) override;
    bool LoadText(TextLines& lines, int width) override;
    bool StoreHeader(const Entry& entry) override;
    bool Erase(const Entry& entry) override;
    bool Append(const TextLines& lines) override;
    uint64_t KeptBack() const override { return Unwritten.Texts.size() + Unwritten.Headers.size(); }
    bool WriteKeptBack() override;
    bool CopyLive(std::vector<PackedFile>& copies) override;

    bool LoadBaseHeader();
    bool IndexHeadersFrom(uint64_t offset);
    bool StoreActiveCount(uint32_t count);
    std::optional<JamMessageHeader> LiveHeader(const Entry& entry);
    bool Follow(bool found, uint32_t number);
    std::optional<std::string_view> TextAhead(uint64_t offset, uint64_t length);

    // What the files hold, which Unwritten is to follow.
    JamBaseHeader BaseHdr;
    uint64_t IndexEnd = 0, TextEnd = 0, HeaderEnd = 0;
    struct {
        std::string Texts, Headers, Index;
    } Unwritten;
    JamMessageHeader MsgHdr; // of the message last read
    std::string Subfields;
    std::string HeaderBytes; // read with it
    std::string TextBlock;   // of .jdt, read ahead
    uint64_t TextBlockStart = 0;
};
