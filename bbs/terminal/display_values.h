#pragma once

#include <cstdint>

class TEmbedded;

// The display codes that insert a value, by the bytes that lead up to the last one.
enum class ValueFamily {
    CtrlF,
    CtrlK,
    CtrlR,
    CtrlW,
    FileArea,    // ^W ^F, or ^W G
    MessageArea, // ^W ^M
    Line,        // ^W j
};

// Shows the value as data. A code that stands for none shows nothing.
void ShowValue(ValueFamily family, uint8_t code, TEmbedded& terminal);
