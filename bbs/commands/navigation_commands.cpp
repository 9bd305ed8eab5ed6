#include "bbs/commands/command_table.h"

#include "bbs/session/bbs.h"
#include "records/config/config.h"

namespace {

void Goto(TBbs& bbs, std::string_view menu)
{
    bbs.GotoMenu(menu);
}

void Gosub(TBbs& bbs, std::string_view menu)
{
    if (!menu.empty())
        bbs.MenuStack.push_back(bbs.CurrentMenu);
    bbs.GotoMenu(menu);
}

void Return(TBbs& bbs, std::string_view)
{
    if (bbs.MenuStack.empty())
        return;
    bbs.GotoMenu(bbs.MenuStack.back());
    bbs.MenuStack.pop_back();
}

void ClearStack(TBbs& bbs, std::string_view)
{
    bbs.MenuStack.clear();
}

template <auto Move>
void ClearAnd(TBbs& bbs, std::string_view menu)
{
    if (!menu.empty())
        bbs.MenuStack.clear();
    Move(bbs, menu);
}

void ReturnToMain(TBbs& bbs, std::string_view)
{
    ClearAnd<Goto>(bbs, bbs.Cfg.MainMenu);
}

constexpr CommandRow Rows[] = {
    {MenuCommand::GotoMenu, "Goto menu", Activity::Unchanged, Goto},
    {MenuCommand::GosubMenu, "Gosub menu", Activity::Unchanged, Gosub},
    {MenuCommand::ReturnToPrevious, "Return to previous", Activity::Unchanged, Return},
    {MenuCommand::ClearMenuStack, "Clear menu stack", Activity::Unchanged, ClearStack},
    {MenuCommand::ClearGosubMenu, "Clear gosub menu", Activity::Unchanged, ClearAnd<Gosub>},
    {MenuCommand::ClearGotoMenu, "Clear goto menu", Activity::Unchanged, ClearAnd<Goto>},
    {MenuCommand::ReturnToMain, "Return to MAIN menu", Activity::Unchanged, ReturnToMain},
};

} // namespace

constinit const CommandGroup NavigationCommands{"Moving between menus", Rows};
