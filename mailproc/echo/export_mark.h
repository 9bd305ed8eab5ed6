#pragma once

// The export mark of an area, as the scan keeps it.

#include "msgbase/marked_message.h"

// A *.MSG area keeps its mark in its first message, where another program may have put a real one. That gets a
// number that is exported. For a locked base.
bool VacateMarkMessage(TMsgBase& base);
