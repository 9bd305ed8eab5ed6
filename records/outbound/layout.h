#pragma once

// Where things lie in the outbound tree. A file's name alone says whom it is for and how urgent it is:
//
//     outbound/0001000a.clo               crash flow list for 1/10 in the own zone
//     outbound/0001000a.pnt/00000005.hut  hold packet for its point 5
//     outbound.003/0001000a.req           file requests for 3:1/10

#include "records/config/address.h"

#include <optional>
#include <vector>

// The flavour letters. They are the same in either case, and lower case in the names that are written.
namespace Flavours {
constexpr char Hold = 'H';
constexpr char Crash = 'C';
constexpr char Direct = 'D';
constexpr char Normal = 'F'; // 'O' and 'N' are normal too
constexpr char Immediate = 'I';
} // namespace Flavours

bool IsNormalFlavour(char flavour);

// The extensions of mail bundles without their final digit, Sunday first.
constexpr std::string_view ArcFlags[] = {".su", ".mo", ".tu", ".we", ".th", ".fr", ".sa"};
// Whether one of these occurs in the name, in any letter case.
bool HasArcFlag(std::string_view name);

// The files that the mail pass takes from an inbound. Only the last extension counts, in any case: ".pk" and one
// character, or a weekday and one digit.
bool IsPacketName(std::string_view name);
bool IsBundleName(std::string_view name);

// An attempt file. The last digit of its name counts the failed calls up to 9, and Failures counts them on
// from there, since an event may allow more. Programs that know only the digit read no further than Status.
struct OUTATTEMPT {
    le16 Attempts;
    FixedString<32> Status; // may be missing
    le16 Failures;          // may be missing too
};
static_assert(sizeof(OUTATTEMPT) == 36);

constexpr int MaxFailures = 9;

// The digit in the name of the attempt file for that many failed calls, and the count that a file means.
int AttemptDigit(unsigned failures);
uint16_t FailuresOf(int digit, const OUTATTEMPT& attempt);

// A file of the tree that is named after a node.
struct OutboundFile {
    enum class Kind { Packet, FlowList, Request, Attempt };

    NetAddress Address;
    Kind Type;
    char Letter; // the extension's first, in lower case: the flavour of a packet or a flow list
    std::string Path;
};

// Names the files of the tree, and finds them. Zone 0 stands for the own zone.
class OutboundLayout {
public:
    // `ownZone` is that of the system's first address.
    OutboundLayout(std::string_view outbound, uint16_t ownZone);

    // Directories end in a slash. A node's is its zone's, and a point's lies inside that.
    std::string ZoneDirectory(uint16_t zone) const;
    std::string NodeDirectory(NetAddress address) const;
    [[nodiscard]] bool CreateNodeDirectory(NetAddress address) const;

    // `extension` with its dot, such as ".xpr".
    std::string NodeFile(NetAddress address, std::string_view extension) const;
    std::string PacketFile(NetAddress address, char flavour) const;
    std::string FlowFile(NetAddress address, char flavour) const;
    std::string RequestFile(NetAddress address) const { return NodeFile(address, ".req"); }
    std::string AttemptFile(NetAddress address, int failures) const;

    // Both accept the same names, in any letter case, so whatever a node is called for is also sent.
    std::vector<OutboundFile> AllFiles() const;
    // Packets, then flow lists, each by flavour, then the rest.
    std::vector<OutboundFile> FilesOf(NetAddress address) const;

private:
    std::string SiblingDirectory(uint16_t zone) const;

    std::string Base; // without a final slash
    uint16_t OwnZone;
};
