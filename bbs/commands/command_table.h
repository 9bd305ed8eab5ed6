#pragma once

// Every menu command, in the groups and the order in which the menu editor offers them. Each group has a
// file of its own in this folder.

#include "bbs/commands/menu_command.h"
#include "bbs/session/activity.h"

#include <span>

class TBbs;

struct CommandRow {
    MenuCommand Number;
    std::string_view Name;
    std::string_view Status; // for the who-is-online list
    // Gets the menu item's argument. Null for a command that does nothing.
    void (*Action)(TBbs& bbs, std::string_view argument) = nullptr;
};

struct CommandGroup {
    std::string_view Title;
    std::span<const CommandRow> Commands;
};

extern const CommandGroup NavigationCommands, MessageCommands, FileCommands, UserCommands, MailCommands,
    OfflineCommands, MiscCommands;

inline constexpr const CommandGroup* CommandGroups[] = {
    &NavigationCommands, &MessageCommands, &FileCommands, &UserCommands, &MailCommands, &OfflineCommands, &MiscCommands,
};

// Null for a number that is no command.
const CommandRow* FindCommand(uint16_t number);
