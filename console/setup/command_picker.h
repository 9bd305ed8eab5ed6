#pragma once

#include "console/widgets/values.h"

// The number and the name of a menu command. Its label opens a menu of the groups, each with its commands.
FieldValue CommandChoice(le16& command);
