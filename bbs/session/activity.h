#pragma once

#include <string_view>

// What the who-is-online list says that a caller is doing.
namespace Activity {

constexpr std::string_view Unchanged;
constexpr std::string_view Login = "Login";
constexpr std::string_view NewUser = "New User";
constexpr std::string_view Browsing = "Browsing";
constexpr std::string_view BrowsingFiles = "Browsing files";
constexpr std::string_view Download = "Download";
constexpr std::string_view Upload = "Upload";
constexpr std::string_view ReadingMessages = "Reading messages";
constexpr std::string_view MessageEditor = "Message editor";
constexpr std::string_view ReadingMail = "Reading e-mail";
constexpr std::string_view OfflineReader = "Offline reader";
constexpr std::string_view Door = "External door";
constexpr std::string_view Telnet = "Telnet";
constexpr std::string_view Finger = "Finger";
constexpr std::string_view Ftp = "FTP";
constexpr std::string_view Irc = "IRC";
constexpr std::string_view Logoff = "Logoff";

} // namespace Activity
