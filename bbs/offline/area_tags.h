#pragma once

#include "bbs/areas/area_listing.h"

// The dialogues in which a caller chooses what goes into offline packets. The changes reach the disk with the
// user's record. Untagging an area keeps its tag, which also holds the last-read pointer.
class TOfflineTags : protected BbsContext {
public:
    explicit TOfflineTags(const BbsContext& context) : BbsContext(context) {}

    // Tags and untags areas until the caller has had enough.
    void ManageTagged();
    // These ask for one area.
    void AddConference();
    void RemoveArea();

    void Display();
    // Makes the next packet start afresh in every tagged area, at a day that the caller gives.
    void RestrictDate();

private:
    void ListAreas();
    void ListOfferedAreas();
    void ToggleTyped(std::string_view key);
    // Nothing once the call is over.
    std::optional<std::string> AskConference();
};

// The areas that the caller may read, with stars around the tagged ones. On the whole screen, the space bar
// tags and untags.
class TMsgAreaSelect : public TAreaListing {
public:
    explicit TMsgAreaSelect(const BbsContext& context);

private:
    void PrintLine(size_t index) override;
    void Tag() override;
};
