#pragma once

#include "records/support/fields.h"

// The start of stats.dat.
struct STATSHEADER {
    FixedString<48> Reserved0;
    le32 Reserved48;
    le32 SystemCalls;
    le32 Reserved56;
};
static_assert(sizeof(STATSHEADER) == 60);

// One follows for each line, in the order in which the lines first wrote theirs.
struct STATSLINE {
    le16 Line, Reserved2;
    FixedString<48> LastCaller, Reserved52, Reserved100, Reserved148;
    le32 Calls2, Calls, Reserved204;
};
static_assert(sizeof(STATSLINE) == 208);

// The call counters of stats.dat: those of the whole system, together with those of one line.
class TStatistics : public STATSHEADER, public STATSLINE {
public:
    explicit TStatistics(std::string_view directory = {});

    // A line without a record reads as one that has had no call.
    void Read(uint16_t line);
    [[nodiscard]] bool Update();
    // Reads, counts one call and writes in one step, so that lines answering at once lose none.
    [[nodiscard]] bool CountCall(uint16_t line);

    // Each step loads the first record with a higher line number than the one before.
    bool First();
    bool Next();

private:
    void LoadLine(const STATSLINE& record);

    std::string FileName;
    uint16_t LastLine = 0;
};
