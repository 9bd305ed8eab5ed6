#pragma once

#include "msgbase/message_header.h"
#include "msgbase/message_text.h"
#include "records/areas/number_moves.h"

#include <functional>
#include <vector>

// Gives, for a message number that is kept outside the base (an export mark, a last-read pointer), the
// number that stands for the same place once the base is packed. It is never higher.
using NumberMap = std::function<uint32_t(uint32_t)>;
// Works out where the numbers kept outside the base go by the map, and changes nothing: the pack stores them
// with the packed base. Nothing when they cannot be read.
using PackHook = std::function<std::optional<NumberMoves>(const NumberMap&)>;

// A message's place in its thread. The header's ReplyTo and NextReply hold as much of it as every format keeps.
struct ThreadLinks {
    uint32_t ReplyTo = 0;
    std::vector<uint32_t> Replies; // lowest first; the first is the header's NextReply
    uint32_t NextSibling = 0;      // the next reply to the message that this one answers

    bool operator==(const ThreadLinks&) const = default;
};

// A place where messages are kept, whatever the storage, and one current message: the header fields and
// Text. Messages have numbers, which rise but may have gaps, and positions, which run from 1 to Number().
//
// Several processes may have one base open, and one process may have it open twice. Each sees what the
// others have changed, so a base can stay open for as long as it may be needed, which is much cheaper than
// opening it again. Nothing is logged here. The operations of this class are those of an empty base.
class TMsgBase : public MessageHeader {
public:
    uint32_t Current = 0; // the number that the engine is positioned on
    uint32_t Id = 0;      // the number of the message whose header is loaded
    TextLines Text;

    TMsgBase() = default;
    TMsgBase(const TMsgBase&) = delete;
    TMsgBase& operator=(const TMsgBase&) = delete;
    virtual ~TMsgBase() = default;

    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;

    MessageHeader& Header() { return *this; }
    const MessageHeader& Header() const { return *this; }
    // Clears the header fields and Text. Some engines keep the two addresses.
    virtual void New();

    // These store a new message, whose number the engine chooses. On failure the base is as it was.
    // From the header fields and Text:
    [[nodiscard]] bool Add() { return AddLines(Text); }
    // From the header fields and other lines:
    [[nodiscard]] bool Add(const TextLines& lines) { return AddLines(lines); }
    // A copy of another base's current message, whose header fields become this one's:
    [[nodiscard]] bool Add(const TMsgBase& other);

    // Loads the header fields and empties Text. On failure the fields are cleared.
    virtual bool ReadHeader(uint32_t /*number*/) { return false; }
    // Loads the header fields and the text, with its lines broken at `width`.
    bool Read(uint32_t number, int width) { return Read(number, Text, width); }
    bool Read(uint32_t number, TextLines& lines, int width) { return ReadLines(number, lines, width); }
    // Stores the flags and, where the format has them, the reply links. Nothing else can be changed.
    [[nodiscard]] virtual bool WriteHeader(uint32_t /*number*/) { return false; }
    // Stores as much of a message's place in its thread as the format keeps, and leaves the rest of the stored
    // header as it was. The header fields may be loaded with that message's.
    [[nodiscard]] virtual bool WriteLinks(uint32_t number, const ThreadLinks& links);
    [[nodiscard]] virtual bool Delete(uint32_t /*number*/) { return false; }

    virtual uint32_t Number() { return 0; }
    // 0 for an empty base. In a JAM base either may name a deleted message: skip what cannot be read.
    virtual uint32_t Lowest() { return 0; }
    virtual uint32_t Highest() { return 0; }
    // These move to the nearest message above or below `number`, which need not exist, and leave it alone
    // when there is none. So a walk is: for (uint32_t number = 0; base.Next(number);)
    virtual bool Next(uint32_t& /*number*/) { return false; }
    virtual bool Previous(uint32_t& /*number*/) { return false; }
    // The number at a position, and the position of a number. For one that does not exist, the answer is 0
    // or the argument, depending on the engine.
    virtual uint32_t MsgnToUid(uint32_t position) { return position; }
    virtual uint32_t UidToMsgn(uint32_t number) { return number; }

    // The highest number that has been exported. False, with the mark 0, when the base keeps no mark; the
    // area's record then does.
    virtual bool GetHWM(uint32_t& mark);
    // False only when the base should have stored the mark and could not.
    virtual bool SetHWM(uint32_t /*mark*/) { return true; }
    // Whether this is the message in which a *.MSG base keeps its mark. Delete and WriteHeader refuse it.
    virtual bool IsMarkMessage(uint32_t /*number*/) { return false; }

    // A batch makes many operations cheap. It keeps other processes out of the base, so it must never span
    // a wait for a person or a server. A second Lock continues the batch, and Close ends it.
    virtual bool Lock() { return true; }
    // False when the batch could not be completed; what it added may then be missing.
    virtual bool UnLock() { return true; }
    // Whether the last lock, or the open, gave up because another program kept the base locked all the while
    // that it waited. Nothing was then written, and it may be tried again later.
    virtual bool HeldElsewhere() const { return false; }

    // True when all that was changed through this object is on disk: only then may the source of a message
    // be removed. Once a change has been lost it stays false. One call may cover many batches, and it must
    // come before Close.
    [[nodiscard]] virtual bool Sync() { return true; }
    // Sets the disk to work without waiting. To sync several bases, call this on all of them first.
    virtual void StartSync() {}

    // Gives back the room of deleted messages. A failure or a kill leaves the base whole, packed or not.
    // Packing can lower the next number, and renumbers all boards of a Hudson base. So `hook` is called,
    // under the lock, before the packed files take over; when it fails they do not. The numbers that it
    // moves are stored as the packed files take over, and by whoever completes a pack that a kill cut short,
    // so that they always agree with the base. It must not change the base.
    [[nodiscard]] virtual bool Pack(const PackHook& hook = {});

protected:
    virtual bool AddLines(const TextLines& lines) = 0;
    virtual bool ReadLines(uint32_t number, TextLines& lines, int width) = 0;
    // What Add takes over from another base's message: everything, unless an engine says otherwise.
    virtual void TakeHeader(const MessageHeader& other) { Header() = other; }

    // For the engines that differ from New and TakeHeader in these ways.
    void NewKeepingAddresses();
    void TakeHeaderWithoutLinks(const MessageHeader& other);

    // The map of a pack that keeps the numbers, and `highest` as the highest of them.
    static NumberMap NotAbove(uint32_t highest);
};
