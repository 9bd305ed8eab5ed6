#pragma once

#include "msgbase/formats/addressing.h"
#include "msgbase/formats/packet_format.h"
#include "msgbase/msg_base.h"
#include "msgbase/storage/file_window.h"
#include "msgbase/storage/number_table.h"

enum class PacketScan {
    No, // a stream: each read takes the next message, whatever the number, and Lowest and Number are 0
    Yes // the messages are numbered from 1 and can be read in any order
};

// One FidoNet mail packet as a message base. It writes type 2+, and also reads types 2 and 2.2.
//
// To write, set FromAddress, ToAddress and Password, then Open and Add. The file is a whole packet after
// every Add, also one that failed, and after every write of what was gathered. The first Add walks an
// existing packet to find its last whole message and cuts off what a crash left behind that, so keep a
// packet open while there is more to add to it. No lock is taken here.
//
// To read a stream:  for (uint32_t number = 0; packet.Next(number) && packet.Read(number, WholeLines);)
// and then ask Damaged. Of the flags only Private is read. INTL, FMPT and TOPT lines leave the text, and
// in netmail they complete the addresses.
class PACKET : public TMsgBase {
public:
    FixedString<9> Password;
    MDATE PacketDate;

    PACKET() = default;
    explicit PACKET(std::string_view path) { Open(path, PacketScan::Yes); }
    ~PACKET() override { Close(); }

    // Creates the packet if it is missing or empty. Either way the two addresses, Password and PacketDate
    // are those of its header afterwards.
    bool Open(std::string_view path, PacketScan scan);
    bool IsOpen() const override { return static_cast<bool>(PktFile); }
    void Close() override;
    // Closes the packet and deletes its file.
    bool Kill();

    // The addresses in the packet's header, which unlike FromAddress and ToAddress outlast a read.
    NetAddress Origin() const { return Envelope.Origin; }
    NetAddress Destination() const { return Envelope.Destination; }
    // Puts the packet, and the messages read from it, in `zone` where its header names none, as the header
    // of plain type 2 need not.
    void AssumeZone(uint16_t zone);
    // Whether reading has met anything but whole messages and the closing zero word, so that the file may
    // hold mail that was not delivered.
    bool Damaged() const { return Damage; }
    // Makes the file end, as a packet must, behind its last whole message.
    [[nodiscard]] bool Repair();
    // Where the closing zero word stands; 0 when that is not known.
    uint64_t Length() const { return End; }
    // Whether Open made the file, which Sync then puts on disk with its directory.
    bool IsNew() const { return Created; }
    // For a packet that this process wrote and closed: the next Add goes where its closing zero word stood then,
    // without a walk over its messages. False, and nothing changed, unless the file still ends there.
    [[nodiscard]] bool ResumeAt(uint64_t end);

    // Keeps the two addresses.
    void New() override { NewKeepingAddresses(); }
    bool ReadHeader(uint32_t number) override;
    // Only forgets the message; the file stays as it is.
    bool Delete(uint32_t number) override;

    uint32_t Number() override { return MsgCount; }
    uint32_t Lowest() override;
    uint32_t Highest() override;
    bool Next(uint32_t& number) override;
    bool Previous(uint32_t& number) override;

    // Keeps what Add is given in memory, and writes it with one write at the next StartSync, Sync or Close,
    // or as soon as it grows past `bound` bytes. A write that fails leaves the file as the last Sync left
    // it, without the messages added since; the next Sync reports that once, be it after Close and Open.
    void Gather(size_t bound) { GatherBound = bound; }
    // The bytes that Add appends for a message, in place of what `bytes` held. Those of echomail are the
    // same for every packet but for the addresses in their header, which AddPacked sets.
    static void PackMessage(std::string& bytes, const MessageHeader& message, const TextLines& lines);
    [[nodiscard]] bool AddPacked(std::string_view packed, const MessageRoute& route);

    bool Sync() override;
    void StartSync() override;
    // Writes what was gathered, without waiting for the disk. False when that failed, or a write since the last
    // Sync did; the messages added since then may then be missing.
    [[nodiscard]] bool Flush();

private:
    struct Walk;

    bool AddLines(const TextLines& lines) override;
    bool ReadLines(uint32_t number, TextLines& lines, int width) override;
    void TakeHeader(const MessageHeader& other) override { TakeHeaderWithoutLinks(other); }

    bool WriteGathered();
    void TakeBackUnsynced();
    bool Create();
    bool LoadEnvelope();
    Walk WalkMessages();
    bool MessageFollows();
    std::optional<PackedMessage> TakeMessage(uint32_t number);
    bool MoveTo(const NumberTable::Entry* entry, uint32_t& number);

    // Reads ahead a block at a time, so that most messages cost no system call.
    void ReadAhead();
    void Forget();

    File PktFile;
    FileWindow Window{PktFile};
    uint64_t BlockStart = 0, BlockEnd = 0; // of the bytes read ahead
    MessageRoute Route;                    // of the message read last, as its header gave it
    MessageRoute TextsOf;
    MessageHeader RouteTexts; // the addresses of TextsOf
    time_t ArrivedAt = 0;
    MDATE ArrivedDate; // of that second
    PacketEnvelope Envelope;
    NumberTable MsgList;
    uint32_t MsgCount = 0;
    uint64_t Position = 0;  // of the message that is read next
    uint64_t End = 0;       // of the closing zero word; 0 until that is known
    uint64_t SyncedEnd = 0; // where End was at the last Sync
    bool Damage = false;
    bool Created = false;
    std::string Gathered; // the messages that follow End, and the zero word
    std::vector<uint32_t> GatheredPlaces;
    size_t GatherBound = 0;
    uint64_t Unstarted = 0; // bytes written since the disk was last asked to start on them
    bool LostGathered = false;
};
