#include "bbs/commands/command_table.h"
#include "bbs/files/user_directory.h"
#include "bbs/offline/area_tags.h"
#include "bbs/offline/ascii.h"
#include "bbs/offline/blue_wave.h"
#include "bbs/offline/point.h"
#include "bbs/offline/qwk.h"
#include "bbs/offline/reply_upload.h"
#include "bbs/session/bbs.h"
#include "bbs/terminal/colors.h"
#include "records/config/config.h"
#include "records/support/log.h"

namespace {

using PacketJob = void (*)(const BbsContext& context, PacketDirectory& workDir, std::string_view homeDir);

template <PacketJob Job>
void InOwnDirectories(TBbs& bbs, std::string_view)
{
    const BbsContext context = bbs.Context();
    const UserDirectory home(context.Cfg.HomePath, context.User), work(context.Cfg.OfflineWorkPath, context.User);
    if (!home || !work) {
        context.Log.Write("!Path Error: %s", (work ? home : work).Path());
        return context.Embedded.Printf("\n" IN_LIGHT_MAGENTA "Sorry, there is no room for your packets.\n" LINGER);
    }
    // This is emptied freely, so it must not be shared: not with the same user on another line, nor with the home
    // directory where the operator has given both the same path.
    PacketDirectory workDir(work.Path() + Format("line%u.tmp", context.Embedded.Line));
    Job(context, workDir, home.Path());
}

template <typename Packet>
void DownloadPacket(const BbsContext& context, PacketDirectory& workDir, std::string_view homeDir)
{
    Packet packet(context, workDir);
    if (packet.Prescan())
        packet.Create(homeDir);
}

template <void (TOfflineTags::*Dialogue)()>
void OnTags(TBbs& bbs, std::string_view)
{
    (TOfflineTags(bbs.Context()).*Dialogue)();
}

using enum MenuCommand;
constexpr std::string_view Offline = Activity::OfflineReader;

constexpr CommandRow Rows[] = {
    {AsciiDownload, "ASCII download", Offline, InOwnDirectories<DownloadPacket<TAscii>>},
    {BlueWaveDownload, "BlueWave download", Offline, InOwnDirectories<DownloadPacket<TBlueWave>>},
    {QwkDownload, "QWK download", Offline, InOwnDirectories<DownloadPacket<TQWK>>},
    {TagAreas, "Tag areas", Offline, OnTags<&TOfflineTags::ManageTagged>},
    {UntagAreas, "Untag areas", Offline, OnTags<&TOfflineTags::RemoveArea>},
    {ViewTaggedAreas, "View tagged areas", Offline, OnTags<&TOfflineTags::Display>},
    {UploadReplies, "Upload replies", Offline, InOwnDirectories<ImportReplies>},
    {PointMailDownload, "PointMail download", Offline, InOwnDirectories<DownloadPacket<TPoint>>},
    {RestrictDate, "Restrict date", Offline, OnTags<&TOfflineTags::RestrictDate>},
};

} // namespace

constinit const CommandGroup OfflineCommands{"Offline reader", Rows};
