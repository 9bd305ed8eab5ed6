#pragma once

#include "mailer/transfer/file_queue.h"
#include "mailer/transfer/zmodem.h"

class TProtocol;

enum class ExternalMode { Receive, Send };

// The file transfers of one session. Its creator fills in Com, Logger, Progress, Speed and Telnet, and then
// makes one call for each file. A receiver gives the path of the file, and only once that is safely on disk.
class TTransfer : public TZModem {
public:
    // The next file of the sender's batch, under the sender's name in lower case or a free one like it. A file
    // that was already there counts as received. Nothing when the batch is over or has failed. What a mail
    // session receives is the owner's only: packets carry the link's password.
    std::optional<std::string> ReceiveZModem(std::string_view directory, mode_t permissions = PublicFile);
    // Whether a file that was offered to ReceiveZModem did not arrive whole.
    bool CutShort = false;
    // True when the receiver has said that it has the file or does not want it. Without a name the file goes
    // under its own. Without a path the batch is ended, and the result is false.
    bool SendZModem(std::string_view path = {}, std::string_view name = {});
    bool SendZModem8K(std::string_view path = {}, std::string_view name = {});
    // Whether the receiver did not want the file of the last such call.
    bool Skipped = false;

    // Both take either packet size. What is at `path` is replaced only by a complete file.
    std::optional<std::string> ReceiveXModem(std::string_view path);
    std::optional<std::string> Receive1kXModem(std::string_view path) { return ReceiveXModem(path); }
    bool SendXModem(std::string_view path);
    bool Send1kXModem(std::string_view path);
    bool SendYModem(std::string_view path);
    bool SendYModemG(std::string_view path);

    // A text file with no protocol. Typing pauses it, and a control key stops it.
    bool SendASCIIDump(std::string_view path);

    // Has the program of the protocol with this key send DownloadQueue, and sets the SentFlag of the files that
    // its log reports.
    void RunExternalProtocol(ExternalMode mode, std::string_view key, TProtocol& protocol);

    // For external protocols.
    unsigned TaskNumber = 1;
    std::string Port;
    TFileQueue DownloadQueue;

private:
    bool SendInBatch(size_t maxBlock, std::string_view path, std::string_view name);
};
