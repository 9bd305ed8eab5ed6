#pragma once

// An export mark is a message number, and another program's pack may number the messages of a base anew, below
// it. So beside the mark the area's record keeps what identifies the message at it, and whoever goes by the mark
// finds that message again.

#include "msgbase/msg_base.h"
#include "records/areas/message_areas.h"

#include <optional>

// Of the message with that number; 0 for none. Loads its header.
uint32_t MarkedMessageId(TMsgBase& base, uint32_t mark);

// Where the message that `id` identifies stands now, when that is below `mark` and no longer at it.
std::optional<uint32_t> MovedMark(TMsgBase& base, uint32_t mark, uint32_t id);

// In the base where it keeps one, and in the area's record, current in `data`, where it does not.
bool StoreMark(TMsgData& data, TMsgBase& base, uint32_t mark);
