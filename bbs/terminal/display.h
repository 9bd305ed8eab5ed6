#pragma once

#include "bbs/terminal/embedded.h"

// The interpreter of the display language: one text or display file while it is being shown. A display that
// starts another, by a link or a door, is not disturbed by it.
class TDisplay {
public:
    struct PromptColors {
        uint8_t Color, Hilight;
    };

    explicit TDisplay(TEmbedded& terminal);
    ~TDisplay();
    TDisplay(const TDisplay&) = delete;
    TDisplay& operator=(const TDisplay&) = delete;

    // With colours, the text is a menu's, where '^' and '~' are codes too.
    void ShowText(TDisplayText text, std::optional<PromptColors> colors = {});
    // Shows a file and those that it chains to. False when the first one is not found.
    bool ShowFile(std::string_view name);

private:
    bool Open(std::string_view name);
    void Run();
    void ShowByte(uint8_t byte);
    void ShowPromptCode(uint8_t byte);
    void NewLine();

    void ProcessControl(uint8_t code);
    void ProcessControlF();
    void ProcessControlO();
    void ProcessControlP();
    void ProcessControlV();
    void ProcessControlW();
    // The next byte of a code; 0, which selects nothing, when the text ends first.
    uint8_t Selector() { return Text.GetNextChar().value_or(0); }

    void SetColor();
    void Locate();
    void RepeatCharacter();
    void RepeatSequence();
    void Link(std::string_view name);
    void ContinueIn(std::string_view name);
    void Jump(size_t offset);
    size_t ReadDigits();
    void LoadLanguage(std::string_view name);

    // Questionnaires
    void OpenAnswerFile(std::string_view name);
    void CloseAnswerFile();
    void WriteAnswer(std::string_view line);
    void AskLine(std::string_view label);
    void AskChoice(std::string_view keys);

    TEmbedded& Terminal;
    TDisplayText Text;
    std::optional<PromptColors> Prompt;
    bool Hilighted = false;
    bool IsFile = false;      // a file brings its own carriage returns
    bool AfterReturn = false; // but one saved on Unix does not
    bool IsLink = false;
    bool StopDisplay = false;
    bool ExitLinks = false;
    int LineCount = NewPage;
    std::string NextFile;
};
