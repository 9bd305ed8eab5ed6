#pragma once

#include <string>
#include <string_view>

struct USER;

// A user's own directory below `parent`, such as the home directory below CONFIG::HomePath. It exists while this
// object does, and afterwards only if something was left in it.
class UserDirectory {
public:
    UserDirectory(std::string_view parent, const USER& user);
    ~UserDirectory();
    UserDirectory(const UserDirectory&) = delete;
    UserDirectory& operator=(const UserDirectory&) = delete;

    // False when the user's MailBox is no plain name, or the directory could not be made. Nothing may be stored then.
    explicit operator bool() const { return Usable; }
    // With a slash at its end.
    const std::string& Path() const { return Where; }

private:
    std::string Where;
    bool Usable;
};
