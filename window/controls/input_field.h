#pragma once

#include "window/controls/form.h"
#include "window/controls/picture.h"

#include <climits>
#include <span>

enum class Over { Blanks, Word };

// One field of a form: the text being edited, and the rules for it. Positions count from 0 through that
// text, which always has one character for each input position.
struct InputField {
    size_t Last() const { return Text.size() - 1; }
    int ColumnOf(size_t position) const { return Column + Layout.Positions[position].Offset; }
    // The column of the field that lies closest to `column`.
    int Closest(int column) const;
    size_t PositionAtOrAfter(int column) const;
    // Behind the text; but the last position when the field is empty or full, or `cursor` is there already.
    size_t EndOfText(size_t cursor) const;

    // Forward stops behind what it passed, and back stops on its first character.
    size_t SkipForward(size_t position, Over what) const;
    size_t SkipBack(size_t position, Over what) const;
    size_t StartOfWordBefore(size_t position) const { return SkipBack(SkipBack(position, Over::Blanks), Over::Word); }
    size_t StartOfNextWord(size_t position) const
    {
        return SkipForward(SkipForward(position, Over::Word), Over::Blanks);
    }

    std::span<char> From(size_t position) { return std::span(Text).subspan(position); }
    void Blank(size_t from, size_t to = std::string::npos);
    // Back to the text of the caller's buffer.
    void Revert();

    // What is stored for a typed character, in the case that the position asks for; nothing if it is refused.
    std::optional<char> Admit(size_t position, char typed) const;
    // Puts a number in order, and returns the position of the first error, if there is one.
    std::optional<size_t> Check();
    // These two leave any field but a decimal one alone.
    void NormaliseInteger();
    void Normalise();

    void Draw(TextAttribute attribute) const;
    void DrawFrom(size_t first, TextAttribute attribute) const;
    void DrawTyped(size_t position, TextAttribute attribute) const;
    // Puts the cursor on a position, which is scrolled into view if need be.
    void ShowCursor(size_t position, TextAttribute attribute);

    int Row = 0, Column = 0;
    std::string* Buffer = nullptr; // the caller's
    std::string Text;
    Picture Layout;
    FieldType Type = FieldType::Plain;
    FieldMode Mode = FieldMode::Edit;
    FieldValidator Validate;
    int HelpCategory = 0;
    int ViewWidth = INT_MAX; // how many of its columns are shown
    int ViewStart = 0;       // and how many are scrolled out on the left

private:
    void DrawCell(int offset, TextAttribute attribute, char character) const;
};

struct InputForm {
    TextAttribute FieldAttribute = 0, EditAttribute = 0;
    int ViewWidth = 0;
    std::vector<InputField> Fields;
};
