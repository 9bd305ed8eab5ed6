#pragma once

#include "bbs/context.h"
#include "bbs/internet/host_link.h"
#include "comm/line_protocol.h"

class File;

// A caller's session with an FTP server (RFC 959), in active mode. What it fetches goes to the caller's home
// directory and is tagged, and what it sends comes from there.
class TFtpClient : private BbsContext {
public:
    TFtpClient(const BbsContext& context, THostLink& control);

    // The login, and then commands until the caller quits. False when the server was lost or given up.
    bool Run();

private:
    enum class Replies { Shown, Hidden };

    // A command as the caller typed it.
    struct Typed {
        std::string_view First, Second; // its arguments
        std::string_view Rest;          // all behind the command word
    };
    struct Command {
        std::string_view Names; // a '*' ends one that need only begin the typed word
        size_t Arguments;       // so many are required
        void (TFtpClient::*Action)(const Typed&);
        std::string_view Request = {}; // sent in place of an action, with the first argument
    };
    static const Command Commands[];

    // Moves the bytes of one transfer. False when that broke off.
    using DataMover = std::function<bool(THostLink& data)>;

    // ftp_client.cpp
    bool LogIn();
    void Obey(std::string_view line);
    int Ask(std::string_view request, Replies replies = Replies::Shown);
    int GetResponse(Replies replies = Replies::Shown);
    void ShowLine(std::string_view line);

    void ShowHelp(const Typed&);
    void UseAscii(const Typed&);
    void UseBinary(const Typed&);
    void ToggleHashMarks(const Typed&);
    void Rename(const Typed& typed);
    void Site(const Typed& typed);
    void Quit(const Typed&);

    // ftp_transfers.cpp
    void List(const Typed& typed);
    void FTP_GET(const Typed& typed);
    void FTP_MGET(const Typed& typed);
    void FTP_PUT(const Typed& typed);

    void SetType(bool binary);
    void Fetch(std::string_view remote, std::string_view local, bool logsReply = false);
    void TagFetched(std::string_view path, uint64_t size);
    bool Transfer(std::string_view request, const DataMover& move, Replies replies = Replies::Shown);
    bool OfferPort(THostLink& data, Replies replies);
    bool AwaitServer(THostLink& data);
    bool Receive(THostLink& data, bool hashMarks, const std::function<bool(std::string_view)>& take);
    bool Send(THostLink& data, const File& file);
    void Complain(std::string_view trouble, std::string_view name);

    static constexpr uint16_t FirstDataPort = 2048, LastDataPort = 3072, DataPortStep = 2;

    THostLink& Control;
    LineProtocol Server;
    std::string LastReply;
    bool HashMarks = true, Binary = true, Quitting = false;
    uint16_t DataPort = FirstDataPort;
};
