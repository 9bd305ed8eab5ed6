#pragma once

// PC colour attributes. One is a foreground, a background and perhaps Blink: Colour::White | Colour::OnBlue.

#include <cstdint>

using TextAttribute = uint8_t;

namespace Colour {

constexpr TextAttribute Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGrey = 7;
constexpr TextAttribute DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12, LightMagenta = 13,
                        Yellow = 14, White = 15;
constexpr TextAttribute OnBlack = 0x00, OnBlue = 0x10, OnGreen = 0x20, OnCyan = 0x30, OnRed = 0x40, OnMagenta = 0x50,
                        OnBrown = 0x60, OnLightGrey = 0x70;
constexpr TextAttribute Bright = 0x08, Blink = 0x80;

constexpr TextAttribute ForegroundBits = 0x07, BackgroundBits = 0x70;
constexpr int BackgroundShift = 4;

} // namespace Colour

// Foreground and background swapped; brightness and blinking stay.
constexpr TextAttribute revsattr(TextAttribute attribute)
{
    using namespace Colour;
    return (attribute & (Bright | Blink)) | (attribute & ForegroundBits) << BackgroundShift |
           (attribute & BackgroundBits) >> BackgroundShift;
}

// The attribute as this display shows it, which is as it stands.
constexpr TextAttribute mapattr(TextAttribute attribute)
{
    return attribute;
}
