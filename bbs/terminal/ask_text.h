#pragma once

#include "bbs/context.h"
#include "records/support/coded_text.h"

// Shows a question and reads a line. That is empty once the call is over, whatever was typed by then.
std::string AskText(const BbsContext& context, const CodedText& question, size_t length, unsigned inputFlags = 0);
