#pragma once

#include <cstdint>

// The control bytes of the display language.
namespace Code {

constexpr uint8_t WaitForKey = 0x01; // twice: the press-Enter prompt
constexpr uint8_t MoreOn = 0x04, MoreOff = 0x05;
constexpr uint8_t CtrlF = 0x06; // the caller's data
constexpr uint8_t Bell = 0x07, Backspace = 0x08, LineFeed = 0x0A;
constexpr uint8_t CtrlK = 0x0B; // the call's data
constexpr uint8_t ClearScreen = 0x0C, Return = 0x0D;
constexpr uint8_t CtrlO = 0x0F; // questionnaires and flow
constexpr uint8_t CtrlP = 0x10;
constexpr uint8_t CtrlR = 0x12; // the system's names
constexpr uint8_t Avatar = 0x16;
constexpr uint8_t CtrlW = 0x17; // links, and more data
constexpr uint8_t Repeat = 0x19;
constexpr uint8_t EndOfFile = 0x1A; // what follows in a file is not for the caller, as a SAUCE record
constexpr uint8_t Escape = 0x1B, Delete = 0x7F;

// Behind Avatar.
constexpr uint8_t Color = 0x01, ClearToEnd = 0x07, Locate = 0x08, RepeatSequence = 0x19;
// In place of an attribute: the next byte is the attribute, with its top bit to be ignored.
constexpr uint8_t QuotedColor = 0x10;

} // namespace Code

// The byte that a letter gives together with the Ctrl key.
constexpr char Ctrl(char letter)
{
    return letter & 0x1F;
}
