#pragma once

// What an area is for. It matters to the formats that are too small to treat all messages alike.
enum class AreaKind {
    Local,
    Echo,   // a *.MSG base keeps number 1 for its export mark
    NetMail // *.MSG and Hudson add the INTL, FMPT and TOPT lines without which they would lose zones and points
};
