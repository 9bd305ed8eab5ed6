#pragma once

#include "msgbase/message_text.h"

#include <vector>

// The text of a full-screen editor: one string with a cursor in it, seen as rows of at most so many
// characters. The wrap is soft, so a paragraph stays one line. Rows and columns count from 0.
class TWrappedText {
public:
    struct Place {
        size_t Row = 0, Column = 0;
    };

    TWrappedText(const TextLines& lines, size_t width);

    // What follows the last line end is a line too, if an empty one.
    TextLines Lines() const;
    // Empty for a row below the text.
    std::string_view RowText(size_t row) const;
    Place CursorPlace() const;
    // The first row of a window of `height` rows, scrolled from `top` as little as will show the cursor.
    size_t TopShowingCursor(size_t top, size_t height) const;

    void Left();
    void Right();
    // Stops on the last character rather than behind it.
    void RightWithinText();
    void Up();
    void Down();
    void Home();
    void End();

    // Does nothing when the text is as long as it may get.
    void Insert(char character);
    void NewLine() { Insert('\n'); }
    void Backspace();
    void Delete();
    void DeleteRow();

private:
    struct Row {
        size_t Start;
        size_t Last; // the farthest that the cursor can go in it
        size_t Next; // where the following row starts
    };

    Row RowAt(size_t start) const;
    void Wrap();
    // Whether the row holds text, which the one behind a final line end does not.
    bool HasText(size_t row) const { return row < Rows.size() && Rows[row].Start < Buffer.size(); }
    void SetCursor(Place place);

    const size_t Width;
    std::string Buffer;
    size_t Capacity;
    size_t Cursor = 0;
    std::vector<Row> Rows; // never empty
};
