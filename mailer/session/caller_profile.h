#pragma once

#include <string>

// What a human caller's terminal program has told about itself and its user.
struct CallerProfile {
    bool Ansi = false, Avatar = false, Rip = false;

    // The rest comes from an IEMSI login packet. Its texts hold up to 47 bytes of any value, unchecked.
    bool IemsiLogin = false;
    std::string IemsiName, IemsiAlias, IemsiLocation, IemsiPassword;
    bool FullScreenEditor = false, MorePrompt = false, Ascii8 = false, HotKeys = false;
    bool ClearScreen = false, MailCheck = false, FileCheck = false;
};
