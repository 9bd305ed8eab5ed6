#pragma once

// How vmbase threads the messages of a base. A message whose REPLY line names the MSGID of another message of the
// base answers that one, as other programs link it; any other answers the nearest earlier message of the same
// subject, less one "RE:" in front. The result is one tree for each thread, whatever the links said before.

#include "msgbase/msg_base.h"

#include <string>
#include <vector>

struct ThreadedMessage {
    uint32_t Number = 0;
    std::string Subject;
    std::string MsgId, Reply; // as the control lines have them; empty without one
};

// The links of each message, in the order of `messages`, which is the order of their numbers.
std::vector<ThreadLinks> ThreadsOf(const std::vector<ThreadedMessage>& messages);
