#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// What a fax modem has reported so far in a call, in the words of class 2 or class 2.0.
struct FaxReport {
    void parse_text_response(std::string_view line);

    std::string RemoteId;
    std::optional<int> Hangup; // 0 is a normal end
    std::optional<int> PageStatus, PostPage;
    bool Connected = false, ConnectSeen = false, OkSeen = false;
    bool Failed = false;
    std::array<int, 8> Session{}; // resolution, speed, page size and the like
};
