#pragma once

// The form in which mail and news travel: header lines, an empty line, and the body. In a message's text the
// header lines are kludges.

#include "msgbase/message_header.h"
#include "msgbase/message_text.h"
#include "records/support/format.h"

#include <optional>
#include <span>

constexpr std::string_view FromHeader = "From: ";
constexpr std::string_view ToHeader = "To: ";
constexpr std::string_view SubjectHeader = "Subject: ";
constexpr std::string_view DateHeader = "Date: ";

// "14 May 1996 10:05:33 GMT" for a local time. One that is no date counts as now.
std::string InternetDateText(MDATE local);
// Reads "Tue, 14 May 96 10:05:33", whatever zone follows. What the text lacks is taken from `otherwise`, and a
// text that gives no date on the calendar gives `otherwise`.
MDATE ParseInternetDate(std::string_view text, MDATE otherwise);

// The sender as a field of `limit` characters keeps it: the whole From header, else its bare address, so that a
// reply still reaches the writer.
std::string SenderWithin(std::string_view header, size_t limit);

// What follows the name, if the line is that header.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name);

// The bare address in "jo@host", "Jo <jo@host>" or "jo@host (Jo)", if it is safe to put into a command.
std::optional<std::string> EnvelopeAddress(std::string_view text);

// A message to be sent, as its lines. No text that is put into a header can begin another.
class OutgoingMessage {
public:
    // The kludges of `text` that have one of these names become the first headers. The text must outlive this.
    OutgoingMessage(const TextLines& text, std::span<const std::string_view> headerKludges);

    void AddHeader(std::string_view name, std::string_view value);
    // Unless a kludge has given that header.
    void AddDefaultHeader(std::string_view name, std::string_view value);

    std::vector<std::string> Headers;
    std::vector<std::string_view> Body;
};

// Text from outside is data: a header becomes a kludge that no program takes for a FidoNet one ("MSGID: 1" is kept
// as "\x01X-MSGID: 1", with no control byte in it), and a body line is shown as it came, with "@" for each kludge
// mark and a blank before a SEEN-BY.
std::string AsOutsidersHeader(std::string_view line);
void ShowControls(std::string& line);

// Fills in a message from the lines that a server sends.
class IncomingMessage {
public:
    IncomingMessage(MessageHeader& header, TextLines& text, int width);

    void Take(std::string_view line);

private:
    void TakeHeader(std::string_view line);

    MessageHeader& Header;
    TextLines& Text;
    int Width;
    bool InBody = false;
};
