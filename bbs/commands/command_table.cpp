#include "bbs/commands/command_table.h"

const CommandRow* FindCommand(uint16_t number)
{
    for (const CommandGroup* group : CommandGroups) {
        for (const CommandRow& row : group->Commands) {
            if (row.Number == MenuCommand{number})
                return &row;
        }
    }
    return nullptr;
}
