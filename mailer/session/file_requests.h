#pragma once

#include "records/config/config.h"

#include <functional>
#include <vector>

struct FileEntry;

// The lines of those received files that are request lists. The lists are deleted.
std::vector<std::string> TakeRequests(const std::vector<std::string>& received);

// False while an event runs that has requests switched off.
bool RequestsAllowedNow(const TConfig& cfg);

// Answers the file requests of one session, and keeps the report on them. Anyone may request, so the file base
// gives only what a new user could download; okfile.dat is open to all.
class RequestServer {
public:
    // Sends a file; without a name, under its own.
    using SendFile = std::function<bool(std::string_view path, std::string_view name)>;

    RequestServer(const TConfig& cfg, SendFile send) : Cfg(cfg), Send(std::move(send)) {}

    // A request is a name or a pattern. False when a transfer failed.
    bool Serve(std::string_view request);
    // Makes a packet at `path` that holds the report as a netmail.
    [[nodiscard]] bool WriteReport(std::string_view path, std::string_view to, std::string_view password) const;

private:
    std::vector<FileEntry> OpenFiles(std::string_view pattern) const;
    bool SendFromFileBase(const FileEntry& file);
    bool SendFromOkFiles(std::string_view request);
    void ReportSent(std::string_view name, uint64_t size, std::string_view description);
    void ReportRemark(std::string_view name, std::string_view remark);

    const TConfig& Cfg;
    SendFile Send;
    std::vector<std::string> Report;
    uint64_t TotalBytes = 0;
};
