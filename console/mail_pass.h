#pragma once

#include "console/mail_steps.h"

// Runs one mail pass. Where the configuration has a command for import, export or packing, that runs in
// place of the built-in step. False when the pass set mail aside or could not write something: it logged
// an error, or echomail went to the bad base.
bool MailProcessorThread(MailSteps steps);

// Applies the waiting nodediffs and writes the nodelist index anew.
void BuildNodelistIndex();
