#pragma once

#include "msgbase/area_kind.h"
#include "msgbase/formats/fido_msg_format.h"
#include "msgbase/storage/indexed_base.h"
#include "records/support/file.h"

// A directory with one NUMBER.msg file for each message. An echomail area keeps its export mark in 1.msg.
// No lock is needed: a message appears whole, under a name that was free.
class FIDOSDM : public IndexedBase {
public:
    FIDOSDM() = default;
    explicit FIDOSDM(std::string_view directory, AreaKind kind = AreaKind::Local) { Open(directory, kind); }

    bool Open(std::string_view directory, AreaKind kind = AreaKind::Local);
    bool IsOpen() const override { return DirectoryTime != 0; }
    void Close() override;

    // Keeps the two addresses.
    void New() override { NewKeepingAddresses(); }
    bool ReadHeader(uint32_t number) override { return LoadMessage(number, 0).has_value(); }
    bool WriteHeader(uint32_t number) override;
    bool Delete(uint32_t number) override;

    // False when there is no mark message, or the numbers have outgrown its 16 bits.
    bool GetHWM(uint32_t& mark) override;
    // Leaves a 1.msg alone that is a real message.
    bool SetHWM(uint32_t mark) override;
    bool IsMarkMessage(uint32_t number) override;

    bool Sync() override;

private:
    enum class Outcome { Done, NameTaken, Failed };

    bool Refresh() override;
    bool AddLines(const TextLines& lines) override;
    bool ReadLines(uint32_t number, TextLines& lines, int width) override;

    std::string PathOf(std::string_view name) const { return BasePath + std::string(name); }
    File OpenMessage(uint32_t number, OpenMode mode);
    std::optional<std::string> LoadMessage(uint32_t number, uint64_t textLength);
    uint32_t NextNumber(const TextLines& lines);
    Outcome Create(const std::string& name, std::string_view contents);
    void NoteOwnChange();

    std::string BasePath;
    AreaKind Kind = AreaKind::Local;
    std::vector<std::string> Names; // a table entry's Place is its name here
    int64_t DirectoryTime = 0;      // when the directory was as Table has it
    std::vector<std::string> Unsynced;
    bool DirectoryUnsynced = false;
    bool SyncFailed = false;
};
