#pragma once

#include "window/screen/colour.h"

#include <cstddef>
#include <vector>

// Draws a stream of ANSI text in the active window, as a caller's terminal would.
class AnsiWindow {
public:
    enum class Request { None, CursorPosition };

    // Returns what the stream asks to be told, if this byte completes a question.
    Request Draw(char byte);

private:
    Request ContinueSequence(char byte);
    Request Obey(char letter);
    void MoveBy(int rows, int columns) const;
    void SetColours();
    // A count or a position, for which 0 and nothing at all mean 1.
    int Number(size_t index) const;

    TextAttribute Attribute = Colour::Black | Colour::OnLightGrey;
    std::vector<uint16_t> Params; // empty outside a sequence
    char PreviousByte = 0;
};
