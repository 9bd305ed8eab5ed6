#pragma once

#include "console/mail_steps.h"

// Runs one mail pass. Where the configuration has a command for import, export or packing, that runs in
// place of the built-in step.
void MailProcessorThread(MailSteps steps);

// Applies the waiting nodediffs and writes the nodelist index anew.
void BuildNodelistIndex();
