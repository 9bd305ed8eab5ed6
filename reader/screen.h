#pragma once

// The reader's screen: the frame, the header box in it, and the windows that open over it.

#include "console/widgets/look.h"
#include "msgbase/message_header.h"

class TConfig;

// Where a message is read and written.
constexpr Rect TextArea{7, 0, 23, 79};

namespace TextColour {

constexpr TextAttribute Plain = Colour::LightGrey, Quote = Colour::Yellow, Control = Colour::Cyan;
constexpr TextAttribute Signature = Colour::White; // the tear line and the origin line

} // namespace TextColour

void DisplayScreen(const TConfig& config);
void DisplayAreaTitle(std::string_view title);
void DisplayClock(time_t now);
// Blanks a row of the text area, counted from 0, and writes as much as fits.
void DisplayTextRow(int row, TextAttribute colour, std::string_view text);

// "05 Dec 1998 13:05:09"
std::string DateText(const MDATE& date);

struct HeaderBox {
    std::string Count;
    const MessageHeader& Header;
    bool Dated = true;
    std::optional<std::string_view> HighlightedName;
};

void DisplayHeader(const HeaderBox& box);

// Asks whether the operator is really sure.
bool Confirm(std::string_view title);
void DisplayError(std::string_view text);
// Stays until a key is pressed.
void DisplayHelp();

// The window of the area list and the message list.
class ListWindow {
public:
    ListWindow(std::string_view title, std::string_view heading);

    // The index of the line that the operator picks. Without any line it waits for a key.
    std::optional<size_t> Pick(std::vector<std::string> lines, size_t initial) const;

private:
    DialogWindow Window;
};
