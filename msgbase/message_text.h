#pragma once

// The text of a message as a list of lines, and the way between that and its stored form.

#include "records/support/collection.h"

#include <string>
#include <string_view>

// Lines without their line ends: control lines (kludges) first, then the visible text, then SEEN-BY and PATH.
using TextLines = TCollection<std::string>;

constexpr char KludgeMark = '\x01';
constexpr std::string_view AreaPrefix = "AREA:";
constexpr std::string_view SeenByPrefix = "SEEN-BY:";

// The width at which a base or a packet breaks no line, however long.
constexpr int WholeLines = 512;

constexpr bool IsKludge(std::string_view line)
{
    return line.starts_with(KludgeMark);
}

// Whether the line is the mark followed by `keyword`, such as "MSGID: ".
constexpr bool IsKludge(std::string_view line, std::string_view keyword)
{
    return IsKludge(line) && line.substr(1).starts_with(keyword);
}

// A line for programs rather than for people.
constexpr bool IsControlLine(std::string_view line)
{
    return IsKludge(line) || line.starts_with(SeenByPrefix);
}

// What follows `keyword` in the first kludge that has it; empty when there is none.
std::string_view KludgeValue(const TextLines& lines, std::string_view keyword);

void PrependLine(TextLines& lines, std::string line);

// Whether the first line is an AREA line, as in the echomail of a packet.
bool HasAreaLine(const TextLines& lines);

// What becomes of the last piece of a line that was broken.
enum class LastPiece { TrimmedOrDropped, AsItIs };

// Adds one line, broken behind the last blank each time it reaches `width`, or there if it has no blank.
void WrapLine(std::string_view line, int width, TextLines& lines, LastPiece last = LastPiece::TrimmedOrDropped);

// Adds the lines of a stored text: CR ends a line, LF is ignored, and a NUL hides the rest of its line.
// Control lines are never broken, and no line is at the width WholeLines.
void SplitText(std::string_view text, int width, TextLines& lines, LastPiece last = LastPiece::TrimmedOrDropped);
// The same in place of what `lines` held. The lines go into the strings that are there already, so that
// reading message after message into one list allocates only for a line longer than any before it. The text
// must not lie in those strings.
void ReplaceText(std::string_view text, int width, TextLines& lines, LastPiece last = LastPiece::TrimmedOrDropped);

// Appends a line and `lineEnd` to a stored text. A NUL, which would end the whole text, ends only the line.
void AppendLine(std::string& text, std::string_view line, std::string_view lineEnd);
// The same for each of the lines.
void AppendLines(std::string& text, const TextLines& lines, std::string_view lineEnd);
// The length of the stored form of all the lines, when none holds a NUL.
size_t JoinedLength(const TextLines& lines, std::string_view lineEnd);
// The stored form of all the lines.
std::string JoinText(const TextLines& lines, std::string_view lineEnd);
