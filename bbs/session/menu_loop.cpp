// Showing menus and running what the caller chooses from them.

#include "bbs/session/bbs.h"

#include "bbs/commands/command_table.h"
#include "records/config/config.h"
#include "records/support/log.h"

#include <utility>

namespace {

constexpr size_t MaxCommandLength = 127;
constexpr uint32_t WarningMinutes = 3;
constexpr std::string_view EnterKey = "|";

MenuCommand CommandOf(const MENUITEM& item)
{
    return MenuCommand{item.Command.Value()};
}

// Such an item is chosen by typing a message's number, which a hot key would cut short.
bool TakesNumber(const MENUITEM& item)
{
    const MenuCommand command = CommandOf(item);
    return (command == MenuCommand::ReadMessageByNumber || command == MenuCommand::ReadMailByNumber) &&
           !item.Key.empty() && IsDigit(item.Key.View().front());
}

bool IsChosen(std::string_view key, std::string_view answer)
{
    if (answer.empty())
        return key == EnterKey;
    return EqualsNoCase(key, answer) || key.starts_with(answer.front());
}

} // namespace

void TBbs::RunMenus()
{
    UseLanguagePaths();
    CurrentMenu = Cfg.MainMenu;
    ReloadMenu = true;

    while (!Embedded.AbortSession() && !LogoffFlag) {
        SetUseronRecord(Activity::Browsing);
        const bool firstShowing = std::exchange(ReloadMenu, false);
        if (firstShowing)
            LoadCurrentMenu();
        const unsigned inputFlags = ShowItems(firstShowing);
        if (LogoffFlag)
            return;

        ReadCommand(inputFlags);
        if (!RunChosenItems())
            Embedded.Printf(Language.Text(TextId::MenuError));
    }
}

// When the menu cannot be loaded, the items of the one before stay.
void TBbs::LoadCurrentMenu()
{
    if (Menu.Load(CurrentMenu))
        return;
    Log.Write("!Can't load menu: %s", CurrentMenu);
    LogoffFlag = EqualsNoCase(CurrentMenu, Cfg.MainMenu);
    if (!MenuStack.empty() && EqualsNoCase(MenuStack.back(), CurrentMenu))
        MenuStack.pop_back();
}

// Shows the items and runs the automatic ones. Returns the flags with which to read the caller's choice.
unsigned TBbs::ShowItems(bool firstShowing)
{
    unsigned inputFlags = InputHotKey;
    for (bool more = Menu.First(); more && !LogoffFlag && !Embedded.AbortSession(); more = Menu.Next()) {
        const MENUITEM item = Menu;
        if (!item.Access().Admits(Caller))
            continue;
        if (TakesNumber(item))
            inputFlags |= InputOrNumber;

        // A menu is appended by itself, and only once.
        const bool appends = CommandOf(item) == MenuCommand::AppendMenu;
        if (!firstShowing && (item.FirstTime == 1 || appends))
            continue;
        if (!item.Display.empty())
            Embedded.DisplayPrompt(CodedText(item.Display.View()), item.Color, item.Hilight, Flush::No);
        if (item.Automatic == 1 || appends) {
            Embedded.UnbufferBytes();
            ExecuteCommand(item);
        }
    }
    return inputFlags;
}

void TBbs::ReadCommand(unsigned inputFlags)
{
    if (Embedded.TimeRemain() <= WarningMinutes)
        Embedded.Printf("\n\x16\x01\rYou only have %lu minute(s) left\n", Embedded.TimeRemain());
    ShowCallerStatus();
    ShowLevelStatus();

    Embedded.DisplayPrompt(CodedText(Menu.Prompt.View()), Menu.PromptColor, Menu.PromptHilight, Flush::Yes);
    CommandInput = Embedded.Input(MaxCommandLength, inputFlags);
}

// Every item that matches runs, so that one key can do several things. False when none did.
bool TBbs::RunChosenItems()
{
    bool anyRan = false;
    for (bool more = Menu.First(); more && !Embedded.AbortSession(); more = Menu.Next()) {
        const MENUITEM item = Menu;
        if (item.Access().Admits(Caller) && IsChosen(item.Key, CommandInput)) {
            ExecuteCommand(item);
            anyRan = true;
        }
    }
    return anyRan;
}

void TBbs::ExecuteCommand(const MENUITEM& item)
{
    const CommandRow* command = FindCommand(item.Command);
    if (!command)
        return;
    if (command->Status != Activity::Unchanged)
        SetUseronRecord(command->Status);
    if (command->Action)
        command->Action(*this, item.Argument);
}

void TBbs::GotoMenu(std::string_view name)
{
    if (name.empty())
        return;
    CurrentMenu = name;
    ReloadMenu = true;
}

uint32_t TBbs::TypedNumber() const
{
    return std::clamp<int64_t>(LeadingNumber(CommandInput), 0, UINT32_MAX);
}
