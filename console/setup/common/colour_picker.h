#pragma once

#include "console/widgets/values.h"
#include "window/screen/colour.h"

// Shows every foreground on every background. Nothing after Esc.
std::optional<TextAttribute> CSelectColorDlg(TextAttribute colour);

// A sample text in the colour, whose label opens the picker.
FieldValue ColourSample(TextAttribute& colour);
