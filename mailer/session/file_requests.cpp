#include "mailer/session/file_requests.h"

#include "msgbase/packet.h"
#include "records/areas/file_areas.h"
#include "records/config/events.h"
#include "records/files/file_base.h"
#include "records/nodes/ok_file.h"
#include "records/support/format.h"
#include "records/support/product.h"

namespace {

constexpr size_t MaxRequestLength = 126;

struct NewUser {
    uint16_t Level;
    uint32_t Flags;
};

std::optional<uint64_t> SizeOf(std::string_view path)
{
    const auto status = StatusOf(path);
    return status && status->IsRegular ? std::optional(status->Size) : std::nullopt;
}

} // namespace

std::vector<std::string> TakeRequests(const std::vector<std::string>& received)
{
    std::vector<std::string> requests;
    for (const std::string& path : received) {
        const auto list = EndsWithNoCase(path, ".req") ? ReadFile(path) : std::nullopt;
        if (!list)
            continue;
        for (const std::string_view line : SplitWords(*list, "\r\n")) {
            const std::string text = ReplaceControls(line.substr(0, MaxRequestLength), ' ');
            // As a pattern, an empty request would match every file.
            if (const std::string_view request = Trim(text); !request.empty())
                requests.emplace_back(request);
        }
        RemoveFile(path);
    }
    return requests;
}

bool RequestsAllowedNow(const TConfig& cfg)
{
    TEvents events(cfg);
    return !events.Load() || !events.SetCurrent() || events.AllowRequests == 1;
}

bool RequestServer::Serve(std::string_view request)
{
    const std::vector<FileEntry> files = OpenFiles(request);
    if (files.empty())
        return SendFromOkFiles(request);
    return std::ranges::all_of(files, [this](const FileEntry& file) { return SendFromFileBase(file); });
}

std::vector<FileEntry> RequestServer::OpenFiles(std::string_view pattern) const
{
    const NewUser user{Cfg.NewUserLevel, Cfg.NewUserFlags};
    TFileBase base(Cfg.SystemDirectory());
    TFileData area(Cfg.SystemDirectory());

    std::vector<FileEntry> files;
    for (bool found = base.First(pattern); found; found = base.Next(pattern)) {
        if (base.Unlisted || !area.Read(base.Area) || !area.ReadAccess().Admits(user) ||
            !area.DownloadAccess().Admits(user))
            continue;
        files.emplace_back(base).Path = base.Location(area.DownloadPath);
    }
    return files;
}

bool RequestServer::SendFromFileBase(const FileEntry& file)
{
    const auto size = SizeOf(file.Path);
    if (!size) {
        ReportRemark(file.Name, "* Removed from filebase *");
        return true;
    }
    if (!Send(file.Path, file.Name))
        return false;

    if (TFileBase area(Cfg.SystemDirectory(), file.Area); area.Read(file.Name))
        (void)area.CountDownload();
    ReportSent(file.Name, *size, file.Headline());
    if (!file.Description.empty())
        Report.insert(Report.end(), std::next(file.Description.begin()), file.Description.end());
    return true;
}

bool RequestServer::SendFromOkFiles(std::string_view request)
{
    TOkFile listed(Cfg.SystemDirectory());
    const auto size = listed.Read(request) ? SizeOf(listed.Path) : std::nullopt;
    if (!size)
        ReportRemark(request, "* Not found *");
    else if (Send(listed.Path, {}))
        ReportSent(listed.Name, *size, "");
    else
        return false;
    return true;
}

void RequestServer::ReportSent(std::string_view name, uint64_t size, std::string_view description)
{
    Report.push_back(Format("%-12s %8lu   %s", name, size, description));
    TotalBytes += size;
}

void RequestServer::ReportRemark(std::string_view name, std::string_view remark)
{
    Report.push_back(Format("%-12s            %s", name, remark));
}

bool RequestServer::WriteReport(std::string_view path, std::string_view to, std::string_view password) const
{
    TAddress own = Cfg.Addresses;
    own.First();

    PACKET packet;
    packet.FromAddress = own.String;
    packet.ToAddress = to;
    packet.Password = password;
    if (!RemoveFile(path) || !packet.Open(path, PacketScan::Yes))
        return false;
    packet.From = ProductName;
    packet.To = "Sysop";
    packet.Subject = "Report on file-request";

    TextLines text{Format("The following is the result of a file-request to %s ...", own.String), "",
                   "Filename        Bytes   Description", "--------      -------   -----------"};
    for (const std::string& line : Report)
        text.Add(line);
    text.Add("              -------");
    text.Add(Format("Total        %8lu", TotalBytes));
    text.Add("");
    text.Add(Format("%s, %s", Cfg.SysopName, own.String));
    text.Add(Cfg.SystemName.Str());
    return packet.Add(text);
}
