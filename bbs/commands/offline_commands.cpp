#include "bbs/commands/command_table.h"

namespace {

constexpr CommandRow Rows[] = {
    {MenuCommand::AsciiDownload, "ASCII download", Activity::OfflineReader},
    {MenuCommand::BlueWaveDownload, "BlueWave download", Activity::OfflineReader},
    {MenuCommand::QwkDownload, "QWK download", Activity::OfflineReader},
    {MenuCommand::TagAreas, "Tag areas", Activity::OfflineReader},
    {MenuCommand::UntagAreas, "Untag areas", Activity::OfflineReader},
    {MenuCommand::ViewTaggedAreas, "View tagged areas", Activity::OfflineReader},
    {MenuCommand::UploadReplies, "Upload replies", Activity::OfflineReader},
    {MenuCommand::PointMailDownload, "PointMail download", Activity::OfflineReader},
    {MenuCommand::RestrictDate, "Restrict date", Activity::OfflineReader},
};

} // namespace

constinit const CommandGroup OfflineCommands{"Offline reader", Rows};
