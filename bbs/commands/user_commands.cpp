/*
 * Carries out the menu commands with which callers change their own settings. The table at the end
 * ties commands to handlers, which receive the session and a text argument. Plain questions and
 * flags need no function of their own, since Ask and Toggle are instantiated right in the table.
 * Colour, hot keys and graphics are also kept by the terminal, so their handlers change bbs.Caller
 * first, then bring bbs.Embedded into line, and only then report the outcome.
 */
#include "bbs/commands/command_table.h"

#include "bbs/session/bbs.h"
#include "bbs/session/questions.h"
#include "records/support/log.h"

namespace {

constexpr size_t MinPasswordLength = 4;

// Turns a question that wants only the context into a plain function with the signature of a table
// row. The text argument is dropped.
template <auto Question>
void Ask(TBbs& bbs, std::string_view)
{
    Question(bbs.Context());
}

// The field is a byte, not a bool: 1 becomes 0, and whatever else it holds becomes 1. So 0 and 2
// both turn into 1, and after a toggle the field is 0 or 1.
template <uint8_t USER::*Field>
void Toggle(TBbs& bbs, std::string_view = {})
{
    bbs.Caller.*Field = bbs.Caller.*Field != 1;
}

// Says what has become of a setting, and leaves two seconds to read it.
void Report(TEmbedded& terminal, std::string_view what, bool active, bool inColor = true)
{
    // The colour codes go out only for a setting that is on and shown in colour; otherwise an
    // empty text fills the first %s.
    const CodedText color = active && inColor ? CodedText("\x16\x01\r") : CodedText();
    terminal.Printf("\n%s%s %s.\n\x06\x07\x06\x07", color, what, active ? "now active" : "will NOT be used");
}

void ToggleColor(TBbs& bbs, std::string_view)
{
    Toggle<&USER::Color>(bbs);
    bbs.Embedded.Color = bbs.Caller.Color;
    Report(bbs.Embedded, "Color codes", bbs.Caller.Color);
}

void ToggleHotKeys(TBbs& bbs, std::string_view)
{
    Toggle<&USER::HotKeys>(bbs);
    bbs.Embedded.HotKeys = bbs.Caller.HotKeys;
    Report(bbs.Embedded, "Hot keys", bbs.Caller.HotKeys);
}

// ANSI and AVATAR rule each other out, and colour needs one of them.
void ToggleGraphics(TBbs& bbs, std::string_view name, uint8_t& graphics, uint8_t& other)
{
    // Both references point into bbs.Caller. With ANSI 0 and AVATAR 1, toggling ANSI gives 1 and 0
    // and leaves Color alone. Toggling ANSI again gives 0 and 0, and then Color is cleared as
    // well.
    graphics = graphics != 1;
    if (graphics)
        other = 0;
    else if (!other)
        bbs.Caller.Color = 0;
    // Has to come after the fields above are settled and before Embedded.Color is read below.
    bbs.Embedded.UseCallersVideo();

    const bool monochrome = graphics && !bbs.Embedded.Color;
    Report(bbs.Embedded, Format("%s %sGraphics", name, monochrome ? "" : "Color/"), graphics, !monochrome);
}

void ToggleAnsi(TBbs& bbs, std::string_view)
{
    ToggleGraphics(bbs, "ANSI", bbs.Caller.Ansi, bbs.Caller.Avatar);
}

void ToggleAvatar(TBbs& bbs, std::string_view)
{
    ToggleGraphics(bbs, "AVATAR", bbs.Caller.Avatar, bbs.Caller.Ansi);
}

// Flips the terminal's flag alone; bbs.Caller is not touched here.
void ToggleRip(TBbs& bbs, std::string_view)
{
    bbs.Embedded.Rip = !bbs.Embedded.Rip;
}

// "avatar" sets Ansi 0, Avatar 1 and Color 1, while "TTY" clears all three. A mode that is none of
// the three names leaves the caller's fields as they were.
void SetVideoMode(TBbs& bbs, std::string_view mode)
{
    const bool ansi = EqualsNoCase(mode, "ANSI"), avatar = EqualsNoCase(mode, "AVATAR");
    if (ansi || avatar || EqualsNoCase(mode, "TTY")) {
        bbs.Caller.Ansi = ansi;
        bbs.Caller.Avatar = avatar;
        bbs.Caller.Color = ansi || avatar;
    }
    bbs.Embedded.UseCallersVideo();
}

// The name is kept only once the file has loaded, so a failed load does not change the caller's
// language setting.
void ChangeLanguage(TBbs& bbs, std::string_view file)
{
    if (bbs.LoadLanguage(file))
        bbs.Caller.Language = file;
}

// Ask passes nothing but the context, and AskCity is given a second argument, hence this function.
void SetCity(TBbs& bbs, std::string_view)
{
    AskCity(bbs.Context(), 0);
}

// Empty when the call ends first.
std::string ReadNewPassword(const BbsContext& context)
{
    // A password of three characters gets the explanation and is asked for again; one of four is
    // returned. The test at the top ends the loop for a caller who has gone.
    while (!context.Embedded.AbortSession()) {
        if (std::string password = ReadPassword(context, TextId::AskPassword, 0); password.size() >= MinPasswordLength)
            return password;
        context.Embedded.Printf(context.Language.Text(TextId::WhyPassword), MaxPasswordLength);
    }
    return {};
}

void ChangePassword(const BbsContext& context)
{
    const std::string current = ReadPassword(context, TextId::CurrentPassword, 0);
    // Tested before the password is checked, so that a call that ends at the prompt is not logged
    // as a wrong password.
    if (context.Embedded.AbortSession())
        return;
    if (!context.User.CheckPassword(current)) {
        context.Log.Write("!Invalid current pwd");
        context.Embedded.Printf(context.Language.Text(TextId::WrongPassword));
    } else if (ConfirmPassword(context, ReadNewPassword(context))) {
        // Reached only when the current password was right and ConfirmPassword has accepted the
        // new one.
        StoreUser(context);
    }
}

constexpr CommandRow Rows[] = {
    {MenuCommand::ChangeLanguage, "Change language", Activity::Unchanged, ChangeLanguage},
    {MenuCommand::SetPassword, "Set password", Activity::Unchanged, Ask<ChangePassword>},
    {MenuCommand::ToggleAnsi, "Toggle ANSI graphics", Activity::Unchanged, ToggleAnsi},
    {MenuCommand::ToggleAvatar, "Toggle AVATAR graphics", Activity::Unchanged, ToggleAvatar},
    {MenuCommand::ToggleColor, "Toggle COLOR codes", Activity::Unchanged, ToggleColor},
    {MenuCommand::ToggleHotKeys, "Toggle hot-keyed menu", Activity::Unchanged, ToggleHotKeys},
    {MenuCommand::SetCompany, "Set company name", Activity::Unchanged, Ask<AskCompany>},
    {MenuCommand::SetAddress, "Set address", Activity::Unchanged, Ask<AskAddress>},
    {MenuCommand::SetCity, "Set city", Activity::Unchanged, SetCity},
    {MenuCommand::SetPhone, "Set phone number", Activity::Unchanged, Ask<AskPhone>},
    {MenuCommand::SetGender, "Set gender", Activity::Unchanged, Ask<AskGender>},
    {MenuCommand::ToggleFullScreenLists, "Toggle fullscreen lists", Activity::Unchanged,
     Toggle<&USER::FullScreenLists>},
    {MenuCommand::ToggleIbmChars, "Toggle IBM characters", Activity::Unchanged, Toggle<&USER::IbmChars>},
    {MenuCommand::ToggleMorePrompt, "Toggle More? prompt", Activity::Unchanged, Toggle<&USER::MorePrompt>},
    {MenuCommand::ToggleScreenClear, "Toggle screen clear", Activity::Unchanged, Toggle<&USER::ScreenClear>},
    {MenuCommand::ToggleInUserList, "Toggle in user list", Activity::Unchanged, Toggle<&USER::InUserList>},
    {MenuCommand::SetArchiver, "Set default archiver", Activity::Unchanged},
    {MenuCommand::SetProtocol, "Set default protocol", Activity::Unchanged},
    {MenuCommand::SetSignature, "Set personal signature", Activity::Unchanged},
    {MenuCommand::SetVideoMode, "Set video mode", Activity::Unchanged, SetVideoMode},
    {MenuCommand::ToggleFullScreenEditor, "Toggle fullscreen editor", Activity::Unchanged,
     Toggle<&USER::FullScreenEditor>},
    {MenuCommand::ToggleFullScreenReader, "Toggle fullscreen reader", Activity::Unchanged,
     Toggle<&USER::FullScreenReader>},
    {MenuCommand::ToggleDoNotDisturb, "Toggle do not disturb flag", Activity::Unchanged, Toggle<&USER::DoNotDisturb>},
    {MenuCommand::ToggleMailCheck, "Toggle logon mail check", Activity::Unchanged, Toggle<&USER::MailCheck>},
    {MenuCommand::ToggleFileCheck, "Toggle new files check", Activity::Unchanged, Toggle<&USER::FileCheck>},
    {MenuCommand::SetBirthDate, "Set birthdate", Activity::Unchanged, Ask<SetBirthDate>},
    {MenuCommand::SetScreenLength, "Set screen length", Activity::Unchanged, Ask<AskScreenLength>},
    {MenuCommand::ToggleRip, "Toggle RIP graphics", Activity::Unchanged, ToggleRip},
};

} // namespace

// constinit makes the compiler insist that the group needs no code at startup, so it is ready
// whatever the order in which other static objects are initialised.
constinit const CommandGroup UserCommands{"User configuration", Rows};
