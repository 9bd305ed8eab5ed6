#pragma once

// The parts of a message header as a caller is shown them.

#include "msgbase/msg_base.h"
#include "records/support/coded_text.h"

class TLanguage;

// The language's name of the month, or "???" for a date that has none.
std::string_view MonthOf(const TLanguage& language, const MDATE& date);

// Fills in a date template: %D day, %B month, %C its name in three letters, %Y and %Z the year in two and four
// digits, %H hour, %E and %A the same with am or pm, %M minute, %S second.
std::string BuildDate(const TLanguage& language, std::string_view format, const MDATE& date);
// By the language's own template for message headers.
CodedText HeaderDate(const TLanguage& language, const MDATE& date);

// "Rcv Pvt " and the like.
CodedText AttributeWords(const TLanguage& language, const MessageFlags& flags);

enum class OriginLine { Ignored, GivesAddress };

// The header with the names and addresses that the text gives: those in the From and To kludges of a gateway,
// or the sender's address in the origin line. Never use the result to decide whose message it is.
MessageHeader WithAddressKludges(MessageHeader header, const TextLines& text, OriginLine origin);
