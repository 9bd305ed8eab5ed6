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

// Why the toss set a message aside, and the origin of the packet that brought it. The toss writes it into the
// message, behind its AREA line, so that a later toss of the bad base knows what it may take again.
struct SetAsideNote {
    NetAddress Origin;
    std::string Reason; // as the toss lists it, such as "(Bad area)"
};
// In place of any note that the message came with, which anyone can write.
void AddSetAsideNote(TextLines& text, const SetAsideNote& note);
// Takes the note out of the text. Nothing for a message that has none.
std::optional<SetAsideNote> TakeSetAsideNote(TextLines& text);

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
