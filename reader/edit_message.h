#pragma once

#include "reader/draft.h"

// Takes the operator through the header dialog and the editor, and stores the message in the area's base.
void EditMessage(const TConfig& config, const ReaderArea& area, Draft draft);
