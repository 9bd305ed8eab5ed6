#pragma once

// A text on its way to the caller. It remembers which of its bytes are the system's code and which are data
// that was filled in, so that nothing a stranger wrote is ever obeyed.

#include "records/support/coded_text.h"
#include "records/support/format.h"
#include "records/support/text.h"

#include <optional>

// Data that keeps its ESC bytes, for the lines of a message or a file, where ANSI art relies on them.
struct AnsiText {
    std::string_view Text;
};

// One argument of a text. A string is data and loses its control bytes; only CodedText stays code.
class DisplayArgument {
public:
    DisplayArgument(const CodedText& text);
    DisplayArgument(AnsiText text);
    template <typename T>
    DisplayArgument(const T& value) : Value(value), Text(WithoutControls(Value.Text))
    {
    }

    // Good for as long as this object lives.
    FormatArgument ForFormat() const;

private:
    FormatArgument Value = "";
    std::string Text;
};

// The bytes of a display file or a filled-in template, and the place up to which they have been read.
class TDisplayText {
public:
    enum class Keywords { No, Yes }; // whether square brackets hold keyword lists

    explicit TDisplayText(std::string_view code = {}, Keywords keywords = Keywords::No);

    // The template and its %c arguments are code, and so is an argument of type CodedText. The rest is data.
    template <typename... Arguments>
    static TDisplayText Compose(const CodedText& format, const Arguments&... arguments)
    {
        return TDisplayText(FormatPieces(format.Bytes(), {DisplayArgument(arguments).ForFormat()...}));
    }

    // The next byte of code, with escapes and keywords translated. There is none at the end or where data
    // begins, so data can never serve as the operand of a code.
    std::optional<uint8_t> GetNextChar();
    std::optional<uint8_t> PeekNextChar();
    // Takes the next byte if it is this one.
    bool Accept(uint8_t byte);
    // The data that comes next, if any does.
    std::optional<std::string_view> TakeData();

    // The bytes up to the next blank or control byte, which is consumed, a CR together with its LF.
    std::string ReadWord();
    // Passes over everything up to and including a CR and its LF.
    void SkipLine();
    // Passes over everything up to and including these two bytes.
    void SkipPast(uint8_t first, uint8_t second);
    // Goes on at this byte of a file.
    void Seek(size_t offset);
    // Leaves nothing more to be read.
    void End();

    // All bytes as they stand, whether read or not.
    std::string Bytes() const;

private:
    enum class Kind { Code, Operand, Data };
    struct Stretch {
        std::string Text;
        Kind Is;
    };

    explicit TDisplayText(std::vector<FormatPiece> pieces);

    const Stretch* CurrentStretch();
    bool Decode();
    std::optional<uint8_t> NextSkippingData();

    std::vector<Stretch> Stretches;
    size_t Index = 0, Offset = 0;
    std::string Decoded; // translated but not yet read
    bool MecFile = false;
};
