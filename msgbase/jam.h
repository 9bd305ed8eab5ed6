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

    bool WriteLinks(uint32_t number, const ThreadLinks& links) override;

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
    bool IsPacked() const override { return Compact; }

    bool LoadBaseHeader();
    uint64_t NextNumber() const;
    bool IndexHeadersFrom(uint64_t offset);
    bool StoreActiveCount(uint32_t count);
    std::optional<JamMessageHeader> LiveHeader(const Entry& entry);
    bool Follow(bool found, uint32_t number);
    std::optional<std::string_view> HeaderAt(uint64_t offset);

    // A walk meets the headers and the texts in the order in which they were added, one behind the other,
    // and so each file is read ahead for it; a reader that jumps about reads what it needs alone.
    struct ReadAhead {
        std::string Block; // of which the first Filled bytes were read at Start
        uint64_t Start = 0, Filled = 0;

        void Forget() { Filled = 0; }

        // `length` bytes at `offset`, of which none lie beyond `end`: else nothing. Alone, `alone` bytes are
        // read at least, and on a walk, which goes on where the last block ended, `walk` bytes.
        std::optional<std::string_view> Bytes(const File& file, uint64_t offset, uint64_t length, uint64_t end,
                                              uint64_t alone, uint64_t walk);
    };

    // What the files hold, which Unwritten is to follow.
    JamBaseHeader BaseHdr;
    uint64_t IndexEnd = 0, TextEnd = 0, HeaderEnd = 0;
    bool Compact = false; // as a pack leaves it, by what Load found
    struct {
        std::string Texts, Headers, Index;
    } Unwritten;
    JamMessageHeader MsgHdr; // of the message last read
    std::string Subfields;
    std::string HeaderBytes; // read with it, when not ahead
    JamDates Dates;
    // The bytes of a text never change once it is in the file, until a pack makes a new one, after which
    // Load forgets them. A header is rewritten in place, by this object or by another, and so what was read
    // of the headers is forgotten whenever the base may have changed: outside a batch that is always.
    ReadAhead Texts, Headers;
};
