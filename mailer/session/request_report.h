#pragma once

#include "records/config/config.h"

#include <vector>

// The text of the netmail that tells a system what came of its file requests.
class RequestReport {
public:
    void AddSent(std::string_view name, uint64_t size, const std::vector<std::string>& description = {});
    void AddRemoved(std::string_view name) { AddRemark(name, "* Removed from filebase *"); }
    void AddNotFound(std::string_view request) { AddRemark(request, "* Not found *"); }

    std::vector<std::string> Text(const TConfig& cfg) const;

private:
    void AddRemark(std::string_view name, std::string_view remark);

    std::vector<std::string> Lines;
    uint64_t TotalBytes = 0;
};
