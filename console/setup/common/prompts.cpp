/*
 * Asks the operator for a short text or a confirmation, and reports results. Refuse and
 * CheckWritten return a bool, so that callers can report a failure and pass it on in one
 * expression.
 */
#include "console/setup/common/prompts.h"

#include "console/widgets/message_box.h"
#include "window/output.h"

std::optional<std::string> AskForText(std::string_view title, const InputWindow& window)
{
    const DialogWindow open(title, window.Frame);
    if (!open)
        return std::nullopt;
    wprints(0, 1, DialogColour::Bar, window.Prompt);
    // One blank follows the prompt: " Address " fills columns 1 to 9, and the field starts at 11.
    const auto text = ReadTextField(0, static_cast<int>(window.Prompt.size()) + 2, "", window.Field);
    return text && !text->empty() ? text : std::nullopt;
}

bool AreYouSure(std::string_view title)
{
    return MessageBox(title, "Are you really sure ?");
}

void Tell(std::string_view title, std::string_view text)
{
    MessageBox(title, text);
}

bool Refuse(std::string_view title, std::string_view reason)
{
    Tell(title, reason);
    return false;
}

bool CheckWritten(std::string_view title, bool written)
{
    return written || Refuse(title, "Unable to write the changes !");
}
