#pragma once

#include "mailer/transfer/file_offer.h"
#include "mailer/transfer/transfer_line.h"

// A file that ZModem or Janus is receiving. It never replaces a file that is already there. Unless it is
// finished, what has arrived stays behind with the sender's time, by which the next attempt knows and continues it.
// It is locked while it arrives, so that the mail pass of another line leaves it alone. A packet or a bundle
// arrives under its name with PartialEnding, which the mail pass never takes, and gets its own name only once it is
// whole: a kill takes the lock away, and half a packet would be tossed for the messages it holds, to come again whole.
// Half a packet goes when the transfer ends, since the sender names the packet anew the next time; only a kill leaves
// it behind.
class IncomingFile {
public:
    static constexpr std::string_view PartialEnding = ".partial";
    enum class Verdict { Wanted, AlreadyHave, Impossible };

    explicit IncomingFile(const TransferLine& line, mode_t permissions) : Line(line), Permissions(permissions) {}
    ~IncomingFile();

    // Stores the offered file in `directory` as `name`, or under a name like it when that is taken.
    Verdict Open(const FileOffer& offer, std::string_view directory, std::string_view name);
    [[nodiscard]] bool Append(std::string_view data);
    // True once the whole file is on disk. Only then may the sender be told.
    [[nodiscard]] bool Finish();

    const FileOffer& Offer() const { return Facts; }
    // Where it is once it is whole.
    const std::string& Path() const { return Where; }
    uint32_t Position() const { return Length; }

private:
    Verdict Place();
    Verdict Resume(uint32_t length);
    Verdict Rename();
    bool Take(OpenMode mode);
    bool IsMail() const;
    std::string Receiving() const;
    bool Deliver();
    bool Flush();
    void Stamp();
    bool WriteFailed() const;

    const TransferLine& Line;
    mode_t Permissions;
    FileOffer Facts;
    std::string Where;
    File Target;
    FileLock Arriving;
    std::string Unwritten;
    uint32_t Length = 0;
};
