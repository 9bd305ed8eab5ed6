#pragma once

#include "msgbase/msg_base.h"

#include <vector>

// The header with the names and addresses that the text gives in its kludges and its origin line. A later
// line overrides an earlier one.
MessageHeader ShownHeader(MessageHeader header, const TextLines& text);

// A copy of the message that the operator is reading, and how far its text is scrolled.
class TShownMessage {
public:
    // No message. One that cannot be read looks the same, but for the count of the base.
    TShownMessage() = default;
    TShownMessage(TMsgBase& base, uint32_t number, bool showKludges);

    void Display(std::string_view operatorName) const;

    void LineUp() { ScrollUp(1); }
    void LineDown() { ScrollDown(1); }
    void PageUp();
    void PageDown();
    void Home() { Top = 0; }
    void End();

    // As an entry of the export file.
    std::string Exported(std::string_view areaKey) const;

private:
    void ScrollUp(size_t lines);
    void ScrollDown(size_t lines);

    MessageHeader Header;
    std::vector<std::string> Lines; // only those that are shown
    uint32_t Position = 0, Total = 0;
    size_t Top = 0; // the lines above the text area
};
