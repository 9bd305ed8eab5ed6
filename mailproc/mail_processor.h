#pragma once

#include "mailproc/pass_display.h"
#include "records/config/config.h"
#include "records/support/log.h"

#include <functional>
#include <set>
#include <span>

class ExportPackets;
class NetMailPackets;
class TMsgBase;
struct EchoArea;
struct EchoRoute;
struct PendingPacket;
struct RouteLine;

// The object of one mail pass. Its steps are separate files:
//
//     toss/     unpacks bundles, and tosses packets into the message bases
//     echo/     exports new echomail into one packet for each link
//     pack/     exports netmail, and packs the links' packets into bundles as the route file says
//     gateways/ exchanges messages with news and mail servers
//
// Each step takes its lock, and logs its own failures. None removes the source of a message, or moves
// a mark past it, before the copy is on disk: a kill or a full disk may repeat mail, and never loses it.
class TMailProcessor {
public:
    TMailProcessor(const TConfig& config, TLog& log, TPMList* list = nullptr, TStatus* status = nullptr) :
        Cfg(config), Log(log), Display(list, status)
    {
    }

    std::string Inbound; // the directory to unpack and toss
    // Asked by the steps that wait for servers; true ends such a step early, with nothing lost.
    std::function<bool()> Interrupted;

    uint32_t PacketCount = 0;
    uint32_t MessageCount = 0; // read from packets, or fetched by a gateway
    uint32_t NetMailCount = 0, DupeCount = 0, BadCount = 0;
    uint32_t SentCount = 0; // copies of echomail written, or messages sent by a gateway
    // A state file of the system directory could not be written. What the pass would send the links next might
    // then go to them twice, so it sends nothing more.
    bool Halted = false;

    // Whether Inbound holds a bundle that has arrived and that this pass has not given up on.
    bool IsArcmail() const;
    // Unpacks one bundle into Inbound, and sets aside those that it cannot. False when none is left.
    bool UnpackArcmail();
    // Tosses every packet of Inbound.
    void Import();
    // Tosses again the echomail of the bad base whose area exists by now.
    void ImportBad();

    // Scans the areas of echotoss.log, or all echo areas when that is empty.
    void Export();
    void ExportNetMail();
    void Pack(std::string_view routeFile);

    // Posts the new messages of the gated areas to their newsgroups, and fetches the new articles.
    void News();
    // Sends the mail that is written to Internet addresses, and empties the users' and the nodes' mailboxes.
    void Mail();

private:
    // toss/unpack.cpp
    std::optional<std::string> NextBundle() const;
    bool UnpackBundle(std::string_view name);
    void SetBundleAside(const std::string& path);

    // toss/import.cpp
    struct Toss;
    void ReportSetAside(Toss& toss);
    bool RemoveIfStored(Toss& toss, const std::string& path);
    void Halt(std::string_view file);
    bool OpenNextPacket(Toss& toss);
    void TossPacket(Toss& toss);
    bool TossMessage(Toss& toss, uint32_t position);
    bool CommitPackets(Toss& toss);
    bool IsAnythingSetAside() const;
    bool RetossMessage(Toss& toss, TMsgBase& message, uint32_t position);
    bool TakeBack(Toss& toss, TMsgBase& message, uint32_t position);
    void AnnounceNewMail();

    // toss/import_netmail.cpp
    bool ImportNetMail(Toss& toss, uint32_t position);

    // toss/import_echomail.cpp
    enum class Verdict;
    enum class Stored { Yes, No, NotForwarded, HeldElsewhere };
    bool ImportEchoMail(Toss& toss, std::string_view tag, uint32_t position);
    Verdict Judge(Toss& toss, NetAddress sender);
    Verdict JudgeLink(const EchoArea& area, NetAddress sender) const;
    Stored StoreEchoMail(Toss& toss, TMsgBase& message, uint32_t position);
    bool SetMessageAside(Toss& toss, Verdict verdict, uint32_t position);
    bool MayTossAgain(TMsgBase& message, uint32_t position);
    bool AreaTakesFrom(const EchoArea& area, const TMsgBase& message, uint32_t position);
    void StaysSetAside(uint32_t position, NetAddress from, std::string_view reason);
    bool OpenArea(Toss& toss, std::string_view tag);
    void CloseArea(Toss& toss);
    void ListStored(uint32_t position, std::string_view area, std::string_view status, TMsgBase& base);

    // echo/export.cpp
    struct Scan;
    struct Forwarded {
        uint32_t Copies = 0;
        bool Complete = true; // false when a link's copy could not be written
    };
    bool ScanArea(Scan& scan);
    // Takes an area whose mail is all sent out of echotoss.log.
    void Forget(std::string_view tag);
    uint32_t MarkOf(Scan& scan, TMsgBase& base);
    bool ExportAfter(Scan& scan, EchoArea& area, uint32_t& mark);
    bool RecordBatch(Scan& scan, std::span<const EchoRoute* const> links);
    bool RecordMark(Scan& scan, TMsgBase& base, uint32_t mark, std::span<const EchoRoute* const> links);
    void TakeBack(Scan& scan);
    void TakeBackIncomplete(Scan& scan);
    Forwarded ExportEchoMail(EchoArea& area, uint32_t number, ExportPackets& packets);
    // The links that get the message, which is then ready to go to them; none when no link gets it.
    std::span<const EchoRoute* const> ReadyToForward(EchoArea& area, uint32_t number);

    // pack/netmail.cpp
    void AnswerRequest(TMsgBase& base, uint32_t number);
    bool ExportNetMessage(TMsgBase& base, uint32_t number, NetAddress destination, NetMailPackets& packets);
    bool ListAttaches(const TMsgBase& message, NetAddress destination, NetAddress receiver);

    // pack/route.cpp
    void SendTo(const RouteLine& route);
    void RouteTo(const RouteLine& route);
    void Change(const RouteLine& route);
    void PackFor(NetAddress destination, std::string_view name, char flavour, std::vector<PendingPacket> packets);

    const TConfig& Cfg;
    TLog& Log;
    PassDisplay Display;
    std::set<std::string, std::less<>> StuckBundles; // paths that could be neither deleted nor renamed
};
