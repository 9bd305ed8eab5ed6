#pragma once

// What those items of the operator's menu do that need more than one call.

class TConfig;

using ConfigDialog = bool (*)(TConfig&);

// Runs a dialog on a copy of the configuration. True when that was confirmed and saved, and is now in force.
bool EditConfiguration(ConfigDialog dialog);

void EditEvents();
void EditMenuFile();
void WriteAreasBbs();
