#pragma once

#include "bbs/context.h"
#include "bbs/terminal/embedded.h"
#include "records/config/config_records.h"

#include <optional>

// Makes the caller a new user. The record is added as soon as there is a password, so that someone who hangs
// up during the later questions keeps an account with the answers given so far.
class TRegistration : BbsContext {
public:
    // Starts the user object afresh, with this name and the configuration's settings for new users.
    TRegistration(const BbsContext& context, std::string_view name);

    // The whole questionnaire. False when no user was added.
    bool Run();

    // For a caller whose terminal has sent its login: adds the user, with no question asked.
    bool AddWith(std::string_view alias, std::string_view city, std::string_view password);
    // And then the few questions that are left.
    void AskRemaining();

private:
    bool Add();
    void AskWhereabouts();
    bool ChoosePassword();
    void AskAlias();
    void AskVideo();
    void AskFullScreen();
    void AskHabits();
    void AskLoginChecks();

    // Nothing when the setting leaves the matter to detection, or the call is over.
    std::optional<bool> Decide(Choice setting, const CodedText& question, Answer byDefault, std::string_view help);
    void SetSwitch(uint8_t& field, Choice setting, const CodedText& question, std::string_view help = {});
};

// Tells the caller that a name cannot be had.
void RefuseName(TEmbedded& terminal);
