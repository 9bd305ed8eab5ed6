#pragma once

#include "bbs/context.h"
#include "records/support/coded_text.h"

#include <cstddef>

// The base of the full-screen pick lists. It owns the keys, the bar and the paging; a derived class keeps
// the items, numbered from 0, and draws them. The rows above the list and three below are the titles'.
class TListings : protected BbsContext {
public:
    explicit TListings(const BbsContext& context, unsigned firstRow = 4) : BbsContext(context), FirstRow(firstRow) {}
    virtual ~TListings() = default;

    // True when an item was selected. An empty list shows nothing.
    bool Run();

protected:
    // Gathers the items and returns their number. Setting Current opens the list on that item's page.
    virtual size_t Begin() = 0;
    // Clears the screen and draws all but the items.
    virtual void PrintTitles() = 0;
    // Prints one item at the cursor, with its line end.
    virtual void PrintLine(size_t index) = 0;
    // These put the bar on the Current item, which stands on this row, and take it off again.
    virtual void PrintCursor(unsigned row) = 0;
    virtual void RemoveCursor(unsigned row) = 0;

    // Enter. Unless overridden, it ends the list with the Current item selected.
    virtual void Select();
    // The space bar.
    virtual void Tag() {}
    virtual void Exit() { EndList = true; }
    virtual void OtherKey(char /*key*/) {}

    void Down();
    void Up();
    void PageDown();
    void PageUp();

    unsigned PageSize() const;
    unsigned CursorRow() const { return FirstRow + Current % PageSize(); }
    // The first row below the items.
    unsigned FooterRow() const { return FirstRow + PageSize(); }

    const unsigned FirstRow;
    size_t Current = 0;
    bool Selected = false;
    bool EndList = false;
    bool Redraw = false; // set it after using the screen for something else

private:
    size_t PageStart() const { return Current - Current % PageSize(); }
    size_t PageEnd() const;
    void DrawScreen();
    void ClearPage();
    void DrawPage();
    void MoveTo(size_t index);
    void HandleKey();

    size_t Count = 0;
};

// Whether the caller wants the lists on the whole screen, and has a terminal that can do that.
bool UsesFullScreenLists(const BbsContext& context);
// A row for the foot of a list, on the keys that turn its pages and end it.
CodedText PickListKeysText();
