#pragma once

// What makes a text echomail: the AREA line at its head, and the SEEN-BY and PATH lines at its foot.

#include "mailproc/echo/kludges.h"
#include "msgbase/message_text.h"

#include <optional>

// The tag that the first line names, in upper case; nothing for a text that is not echomail.
std::optional<std::string> EchoTagOf(const TextLines& text);
// Puts the AREA line in front of the text, in place of a first line that is empty.
void AddAreaLine(TextLines& text, std::string_view tag);
// A base may give the kludges of a stored message first. This moves the AREA line back in front of them.
void RaiseAreaLine(TextLines& text);
// Replaces the last tear line. "%1" in `tearline` stands for the version.
void ReplaceTearLine(TextLines& text, std::string_view tearline);

// Where a message has been: the systems that have seen it, and those that it passed through.
class EchoTrail {
public:
    TKludges SeenBy{TKludges::Order::Sorted};
    TKludges Path{TKludges::Order::AsAdded};

    // Adds the entries of a SEEN-BY or PATH line; false for any other line.
    bool Take(std::string_view line);
    // Moves the SEEN-BY and PATH lines at the foot of the text into the lists.
    void TakeFrom(TextLines& text);
    // Enters a system in both lists.
    void PassThrough(NetAddress system);

    // The form that is stored. It names points too, so that a point never gets its own mail back.
    void AppendStored(TextLines& text) const;
    // The form that is sent, which leaves out what means nothing elsewhere: points, and their fake net.
    void AppendExported(TextLines& text, uint16_t fakeNet) const;
};
