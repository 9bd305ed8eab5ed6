#pragma once

// PC key codes: the character in the low byte, or 0 there and the key's scan code in the high byte.

#include <cstdint>
#include <string_view>

using KeyCode = uint16_t;

namespace Key {

constexpr KeyCode Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
constexpr KeyCode Rubout = 127; // what most terminals send for their Backspace key

constexpr KeyCode Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
constexpr KeyCode Home = 0x4700, End = 0x4F00, PageUp = 0x4900, PageDown = 0x5100, Insert = 0x5200, Delete = 0x5300;
constexpr KeyCode F1 = 0x3B00, CtrlHome = 0x7700, CtrlEnd = 0x7500;

// No terminal produces these; they arrive through `kbput` only.
constexpr KeyCode ScanBackspace = 0x0E08, ScanTab = 0x0F09, ScanEnter = 0x1C0D, ScanEsc = 0x011B;
constexpr KeyCode ScanFullStop = 0x342E, KeypadFullStop = 0x532E;
constexpr KeyCode ShiftTab = 0x0F00, CtrlEnter = 0x1C0A, CtrlBackspace = 0x0E7F, CtrlLeft = 0x7300, CtrlRight = 0x7400;
constexpr KeyCode CtrlR = 0x1312, CtrlT = 0x1414, CtrlU = 0x1615, CtrlY = 0x1519;

// Alt with a lower-case letter.
constexpr KeyCode Alt(char letter)
{
    // Scan codes count along the rows of the keyboard.
    constexpr std::string_view Layout = "qwertyuiop....asdfghjkl.....zxcvbnm";
    constexpr size_t FirstScanCode = 0x10;
    return static_cast<KeyCode>((FirstScanCode + Layout.find(letter)) << 8);
}

} // namespace Key

constexpr char CharacterOf(KeyCode key)
{
    return static_cast<char>(key & 0xFF);
}
