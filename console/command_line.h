#pragma once

#include "console/mail_steps.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// What vandrel was asked to do.
struct CommandLine {
    uint16_t Line = 1;
    std::string ConfigFile, ChannelFile; // empty: the default names
    std::string Device;                  // these two stand in for the line's own settings
    uint32_t Speed = 0;
    bool Daemon = false;
    bool Local = false;
    std::optional<std::string> Poll; // the address, as typed

    bool Nodelist = false;
    MailSteps Steps = MailSteps::None;

    bool IsBatch() const { return Nodelist || Steps != MailSteps::None; }
    // Batch passes and local sessions leave the line alone, so they may run beside the program that serves it.
    bool OpensLine() const { return !IsBatch() && !Local; }
};

// File names that the words leave open are taken from VAND_CONFIG and VAND_CHANNEL.
CommandLine ParseCommandLine(std::span<const std::string_view> words);
