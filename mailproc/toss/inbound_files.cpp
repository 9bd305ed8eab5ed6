#include "mailproc/toss/inbound_files.h"

#include "records/support/file.h"
#include "records/support/format.h"
#include "records/support/path.h"
#include "records/support/text.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

namespace {

constexpr std::string_view BadPacketStem = "bad_pkt.";
constexpr std::string_view HeldPacketStem = "held_pkt.";
// Peers choose the names in the inbound, and so the number to count on from.
constexpr int64_t HighestBadNumber = 999'999'999;

// The first free path that `format` gives for the numbers after `number`, which moves on to it.
std::string FreePath(std::string_view directory, std::string_view format, int64_t& number)
{
    std::string path;
    do
        path = JoinPath(directory, Format(format, ++number));
    while (Exists(path));
    return path;
}

// Links are passed over: an archive may hold one to any file or directory.
void CollectPackets(std::string_view directory, std::vector<std::string>& paths)
{
    for (const std::string& name : ListDirectory(directory)) {
        const std::string path = std::string(directory) + '/' + name;
        const FileStatus status = StatusOf(path, Links::DoNotFollow).value_or(FileStatus{});
        if (status.IsDirectory)
            CollectPackets(path, paths);
        else if (status.IsRegular && IsPacketName(name))
            paths.push_back(path);
    }
}

// The packets that wait in the inbound, by size.
using WaitingBySize = std::multimap<uint64_t, std::string>;

WaitingBySize WaitingPacketsBySize(std::string_view inbound)
{
    WaitingBySize waiting;
    for (const std::string& name : ListDirectory(inbound)) {
        const std::string path = JoinPath(inbound, name);
        const auto status = IsPacketName(name) ? StatusOf(path, Links::DoNotFollow) : std::nullopt;
        if (status && status->IsRegular)
            waiting.emplace(status->Size, path);
    }
    return waiting;
}

// A kill after some packets of a bundle were out, and before the bundle was removed, has it unpacked again.
bool IsWaiting(const std::string& path, const WaitingBySize& waiting)
{
    const auto [first, last] = waiting.equal_range(StatusOf(path).value_or(FileStatus{}).Size);
    if (first == last)
        return false;
    const auto bytes = ReadFile(path);
    return bytes && std::any_of(first, last, [&](const auto& other) { return ReadFile(other.second) == bytes; });
}

// The path in the inbound that the packet has now; an empty one when it was there already, and nothing when it could
// not be moved.
std::optional<std::string> AdoptPacket(const std::string& path, std::string_view inbound, int64_t& spareNumber,
                                       WaitingBySize& waiting)
{
    if (IsWaiting(path, waiting))
        return RemoveFile(path) ? std::optional(std::string()) : std::nullopt;
    std::string target = JoinPath(inbound, FileNameOf(path));
    if (!IsPlainFileName(FileNameOf(path)) || Exists(target))
        target = FreePath(inbound, "%08x.pkt", spareNumber);
    // The permissions came out of the archive, and no archiver syncs what it writes.
    const uint64_t size = StatusOf(path).value_or(FileStatus{}).Size;
    if (chmod(path.c_str(), PrivateFile) != 0 || !File(path, OpenMode::Update).Sync() || !RenameFile(path, target))
        return std::nullopt;
    waiting.emplace(size, target);
    return target;
}

} // namespace

bool IsArriving(std::string_view path)
{
    const File file(path, OpenMode::Read);
    return file && flock(file.Descriptor(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

std::vector<std::string> WaitingFiles(std::string_view inbound, bool (*isWanted)(std::string_view name))
{
    std::vector<std::pair<time_t, std::string>> files;
    for (std::string& name : ListDirectory(inbound)) {
        const auto status = isWanted(name) ? StatusOf(JoinPath(inbound, name), Links::DoNotFollow) : std::nullopt;
        if (status && status->IsRegular && !IsArriving(JoinPath(inbound, name)))
            files.emplace_back(status->Modified, std::move(name));
    }
    std::ranges::sort(files);

    std::vector<std::string> names;
    for (auto& [modified, name] : files)
        names.push_back(std::move(name));
    return names;
}

std::vector<std::string> WaitingPackets(std::string_view inbound)
{
    return WaitingFiles(inbound, IsPacketName);
}

std::vector<std::string> SetAsidePackets(std::string_view inbound)
{
    std::vector<std::string> names = ListDirectory(inbound);
    // One that the operator has given back a packet's name waits to be tossed.
    std::erase_if(names,
                  [](std::string_view name) { return !ContainsNoCase(name, BadPacketStem) || IsPacketName(name); });
    return names;
}

std::vector<std::string> HeldPackets(std::string_view inbound)
{
    std::vector<std::string> names = ListDirectory(inbound);
    std::erase_if(names,
                  [](std::string_view name) { return !StartsWithNoCase(name, HeldPacketStem) || !IsPacketName(name); });
    return names;
}

std::string FreeHeldPacketPath(std::string_view inbound)
{
    int64_t number = 0;
    return FreePath(inbound, "held_pkt.%03d.pkt", number);
}

BadPacketNames::BadPacketNames(std::string_view inbound) : Directory(inbound)
{
    for (const std::string& name : SetAsidePackets(inbound))
        Number = std::clamp(LeadingNumber(name.substr(name.find('.') + 1)), Number, HighestBadNumber);
}

std::string BadPacketNames::Next()
{
    return FreePath(Directory, "bad_pkt.%03d", Number);
}

std::string FreeBadBundlePath(std::string_view inbound)
{
    int64_t number = 0;
    return FreePath(inbound, "bad_arc.%03d", number);
}

bool AdoptPackets(std::string_view directory, std::string_view inbound)
{
    std::vector<std::string> paths;
    CollectPackets(directory, paths);
    int64_t spareNumber = 0;
    WaitingBySize waiting = WaitingPacketsBySize(inbound);
    std::vector<std::string> adopted;
    bool whole = !paths.empty();
    for (const std::string& path : paths) {
        auto target = whole ? AdoptPacket(path, inbound, spareNumber, waiting) : std::nullopt;
        whole = target.has_value();
        if (whole && !target->empty())
            adopted.push_back(std::move(*target));
    }
    if (whole && SyncDirectory(inbound))
        return true;
    // The bundle stays, and holds them all: tossed now, they would come again with it. Where the directory could
    // not be synced, the renames may not be on disk, and the next unpack finds those that are as waiting.
    for (const std::string& path : adopted)
        RemoveFile(path);
    return false;
}
