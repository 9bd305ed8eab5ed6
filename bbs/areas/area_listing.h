#pragma once

#include "bbs/terminal/listings.h"
#include "records/support/coded_text.h"

#include <optional>
#include <vector>

// What a list shows of a message or file area, and what a search looks at.
struct AreaItem {
    std::string Key;
    uint32_t Count = 0; // of messages or files
    std::string Display;
    std::string EchoTag = {}, Newsgroup = {};
    bool HasNewMessages = false;
};
using AreaItems = std::vector<AreaItem>;

// The areas that the caller may read, in the operator's order.
AreaItems ReadableMessageAreas(const BbsContext& context);
AreaItems ReadableFileAreas(const BbsContext& context);

// The wording for one kind of area.
struct AreaTexts {
    CodedText Request, NotAvailable;
    char HelpKey = '?';
    CodedText Header; // three rows
    CodedText Line;   // takes the key, the count and the description
    // The full-screen list has a text of its own above the areas, one of three rows below them, and a bar.
    CodedText Titles, Footer;
    CodedText Cursor, Key; // both take the key
    unsigned KeyColumn = 1;
};

AreaTexts MessageAreaTexts(const TLanguage& language);
AreaTexts FileAreaTexts(const TLanguage& language);

// A list of areas, on the whole screen or line by line. A pattern keeps the areas in whose names it occurs,
// in any case.
class TAreaListing : public TListings {
public:
    // The full-screen list opens with the bar on `currentKey`, if that is among the areas.
    TAreaListing(const BbsContext& context, AreaTexts texts, AreaItems areas, std::string_view currentKey = {});

    // The key of the area that was selected on the full screen.
    std::optional<std::string> Pick(std::string_view pattern = {});
    // Line by line, with a clear screen and the header for every page.
    void PrintAll();
    // Line by line under one header, or else the text that there is no such area.
    void PrintMatches(std::string_view pattern);
    // The same, with the header in any case.
    void PrintUnderHeader(std::string_view pattern = {});

    // The area that lies `distance` places behind the one with this key. Null when there is none.
    const AreaItem* Find(std::string_view key, int distance = 0) const;

    const AreaTexts Texts;
    const std::string CurrentKey;

protected:
    size_t Begin() override;
    void PrintTitles() override;
    void PrintLine(size_t index) override;
    void PrintCursor(unsigned row) override;
    void RemoveCursor(unsigned row) override;

    AreaItems Items; // those on show

private:
    void Keep(std::string_view pattern);
    void PrintItems(const CodedText& pageHeader, int headerLines);

    const AreaItems Areas;
};

class TMsgAreaListing : public TAreaListing {
public:
    TMsgAreaListing(const BbsContext& context, std::string_view currentKey);
};

// The message areas that have grown since the caller last read in them.
class TMsgNewAreaListing : public TAreaListing {
public:
    TMsgNewAreaListing(const BbsContext& context, std::string_view currentKey);
};

class TFileAreaListing : public TAreaListing {
public:
    TFileAreaListing(const BbsContext& context, std::string_view currentKey);
};
