#pragma once

#include "bbs/messages/reading.h"
#include "bbs/messages/reading_loop.h"
#include "records/areas/message_areas.h"

// One search through the message areas, whose matches the caller reads or has listed. It opens bases of its
// own, and changes neither the caller's current area nor a last-read pointer.
class TInquire : private TReadingLoop {
public:
    enum class Kind { Everything, ToCaller, NewToCaller, Text };

    TInquire(const BbsContext& context, TMsgData& currentArea, Kind kind);

    // Asks where to look and what to do with the matches, and does it.
    void Query();
    // Erases the current match, if it is from or to the caller.
    void DeleteCurrent();

private:
    enum class Range { All, Tagged, Current };
    enum class Action { Read, List };

    bool SearchRange();
    bool SearchAction();
    bool SearchText();
    void GatherAreas();

    // Each makes the match that it finds current, and changes nothing when it finds none.
    bool First();
    bool Next() override;
    bool Previous() override;
    bool Move(Direction direction);
    bool SearchAreas(size_t index, Direction direction);
    bool Scan(TMsgBase& base, uint32_t& number, Direction direction);
    bool Matches(TMsgBase& base, uint32_t number) const;
    void ShowProgress(const MESSAGE& area, const CodedText& before, const CodedText& after = {});

    TMsgData& Data() { return Where == Range::Current ? CurrentArea : MatchArea; }
    void DisplayCurrent() override;
    void Reply() override;
    void ReplyPrivately() override;
    void ListMatches();

    const Kind Sought;
    Range Where = Range::Current;
    Action Doing = Action::Read;
    std::string Text;

    TMsgData& CurrentArea;
    std::vector<MESSAGE> Areas; // those of the range that the caller may read
    bool Stop = false;          // the caller has broken off, for good
    unsigned Examined = 0;      // since the last match

    // The current match.
    size_t AreaIndex = 0;
    TMsgData MatchArea;
    std::unique_ptr<TMsgBase> Msg;
    uint32_t Number = 0;
};
