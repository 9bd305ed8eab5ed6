/*
 * Builds the selections that the walks of TFileBase follow. Each search or sort replaces the
 * previous selection with a fresh pass over the index, and what it keeps are places, not files, so
 * a file's contents are read again when a walk reaches it. The current file stays loaded until
 * then.
 */
#include "records/files/file_base.h"

#include "records/support/text.h"

bool TFileBase::MatchName(std::string_view name, std::string_view pattern)
{
    // "GA" matches GAME.ZIP through the added '*'. "README.*" needs the dot there, so the second
    // test tries "README" alone against the name.
    return pattern.empty() || MatchesWildcard(name, std::string(pattern) + '*') ||
           (pattern.ends_with(".*") && MatchesWildcard(name, pattern.substr(0, pattern.size() - 2)));
}

void TFileBase::SearchFile(std::string_view pattern)
{
    Select([&](const FILEBASEIDX& entry, const FILEBASEHDR&) { return MatchName(entry.Name, pattern); });
}

void TFileBase::SearchKeyword(std::string_view text)
{
    Select([&](const FILEBASEIDX&, const FILEBASEHDR& header) { return ContainsNoCase(header.Keyword, text); });
}

void TFileBase::SearchText(std::string_view text)
{
    const auto holdsText = [&](std::string_view field) { return ContainsNoCase(field, text); };
    Select([&](const FILEBASEIDX& entry, const FILEBASEHDR& header) {
        // The description has to be read from the data file, so it comes last, when name and
        // keyword do not match.
        return holdsText(header.Name) || holdsText(header.Keyword) ||
               std::ranges::any_of(FileOf(entry, header).Description, holdsText);
    });
}

void TFileBase::SortByName()
{
    // An empty pattern matches every name, and Select sorts by name unless told otherwise.
    SearchFile({});
}

void TFileBase::SortByDate(uint32_t after)
{
    // The comparison is strict: a file uploaded exactly at `after` is left out, and so is one with
    // upload time 0 by default.
    Select([&](const FILEBASEIDX& entry, const FILEBASEHDR&) { return entry.UploadDate > after; },
           [](const Candidate& a, const Candidate& b) { return a.Where.Value.UploadDate > b.Where.Value.UploadDate; });
}

void TFileBase::SortByDownload()
{
    Select([](const FILEBASEIDX&, const FILEBASEHDR&) { return true; },
           [](const Candidate& a, const Candidate& b) { return a.Downloads > b.Downloads; });
}

bool TFileBase::ByName(const Candidate& a, const Candidate& b)
{
    // By bytes, so "Z" comes before "a".
    return a.Where.Value.Name.View() < b.Where.Value.Name.View();
}

void TFileBase::Select(const Test& test, Order order)
{
    // Made before the refresh, so that a failure leaves an empty selection and not the results of
    // an earlier search.
    Selection.emplace();
    if (!Files.Refresh())
        return;
    std::vector<Candidate> found;
    ScanRecords<FILEBASEIDX>(Files.Index, 0, [&](size_t number, const FILEBASEIDX& entry) {
        const bool listed = entry.IsLive() && !(entry.Flags & FileFlag::Unlisted) && InArea(entry);
        if (const auto header = listed ? HeaderOf(entry) : std::nullopt; header && test(entry, *header))
            found.push_back({{number, entry}, header->Downloads});
        return true;
    });
    // Stable, so files that compare equal, such as those with the same number of downloads, keep
    // their order in the index.
    std::ranges::stable_sort(found, order);
    for (const Candidate& candidate : found)
        Selection->Add(candidate.Where);
    Selection->First();
}
