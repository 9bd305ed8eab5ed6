/*
 * Runs one program with its output captured, and hands back its status and text.
 */
#include "tests/unit/utils/run.h"

#include "records/support/text.h"

#include <unistd.h>

Outcome RunProgram(int (*program)(const Words&), std::string_view commandLine)
{
    const std::string start = AbsolutePath("");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = program(SplitWords(commandLine));
    std::string text = testing::internal::GetCapturedStdout();
    text += testing::internal::GetCapturedStderr();
    EXPECT_EQ(chdir(start.c_str()), 0);
    // The text starts at the first " * ", which the output must hold, or substr throws.
    return {status, text.substr(text.find(" * "))};
}
