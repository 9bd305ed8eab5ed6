#pragma once

// Where the panes lie inside the frame that the console draws.

#include "window/screen/screen.h"

constexpr Rect LogArea{2, 1, 11, 47};
constexpr Rect OutboundArea{13, 1, 20, 78};
constexpr Rect StatusArea{22, 1, 23, 78};
