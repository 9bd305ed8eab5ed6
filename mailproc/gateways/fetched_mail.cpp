/*
 * Remembers from one run to the next which mails of each mailbox are stored, in a text file of one
 * line per event and in the map Known. Begin appends a '?' line with a number, Add a '+' line that
 * is synced. The constructor replays the lines through Take, which Append also uses after each
 * write, so that map and file agree. Kept is the length of the whole lines, where the next one
 * goes.
 */
#include "mailproc/gateways/fetched_mail.h"

#include "records/support/format.h"
#include "records/support/path.h"
#include "records/support/text.h"

namespace {

constexpr char Stored = '+', Storing = '?';

// A server's name for a mail has no blank, and an address may.
std::string LineOf(char state, std::string_view mailbox, std::string_view name, uint32_t highest)
{
    return Format("%c %s %lu %s\n", state, name, highest, mailbox);
}

} // namespace

FetchedMail::FetchedMail(std::string_view directory) : Path(JoinPath(directory, "fetched.dat"))
{
    // Exists is asked first because Open would create the file.
    if (!Exists(Path) || !Open())
        return;
    // With "+ a 0 box\n? b" Kept becomes 10. Without a newline, npos + 1 wraps to 0 and no line is
    // taken.
    const std::string text = Data.ReadAll().value_or("");
    // A part of a line that a kill left counts as nothing, and is written over.
    Kept = text.rfind('\n') + 1;
    for (std::string_view line : SplitLines(std::string_view(text).substr(0, Kept))) {
        const std::string_view state = NextWord(line, " "), name = NextWord(line, " "), highest = NextWord(line, " ");
        if (state.size() == 1 && !name.empty() && !line.empty())
            Take(state.front(), {std::string(line), std::string(name)}, static_cast<uint32_t>(LeadingNumber(highest)));
    }
}

void FetchedMail::Take(char state, Key key, uint32_t highest)
{
    Entry& entry = Known[std::move(key)];
    // Stored is final: a '?' line that comes later does not undo it.
    if (state == Stored)
        entry.Stored = true;
    else if (state == Storing && !entry.Stored)
        entry.Highest = highest;
}

bool FetchedMail::Has(std::string_view mailbox, std::string_view name) const
{
    const auto entry = Known.find({std::string(mailbox), std::string(name)});
    return entry != Known.end() && entry->second.Stored;
}

std::optional<uint32_t> FetchedMail::StoredAbove(std::string_view mailbox, std::string_view name) const
{
    const auto entry = Known.find({std::string(mailbox), std::string(name)});
    if (entry == Known.end() || entry->second.Stored)
        return std::nullopt;
    return entry->second.Highest;
}

// A kill leaves what was written, and so the mark of a mail that is being stored is not synced.
bool FetchedMail::Begin(std::string_view mailbox, std::string_view name, uint32_t highest)
{
    return Append(Storing, mailbox, name, highest);
}

bool FetchedMail::Add(std::string_view mailbox, std::string_view name)
{
    return Has(mailbox, name) || (Append(Stored, mailbox, name, 0) && Data.Sync());
}

bool FetchedMail::Append(char state, std::string_view mailbox, std::string_view name, uint32_t highest)
{
    // Asked before Open creates the file, since the name of a new file is only durable once its
    // directory is synced.
    const bool created = !Exists(Path);
    const std::string line = LineOf(state, mailbox, name, highest);
    if (!Open() || !Data.AppendAt(Kept, line) || (created && !SyncDirectory(DirectoryOf(Path))))
        return false;
    // Moves on only after success, so that the next line is written over a failed one.
    Kept += line.size();
    Take(state, {std::string(mailbox), std::string(name)}, highest);
    return true;
}

bool FetchedMail::Forget(std::string_view mailbox, const std::function<bool(std::string_view name)>& staying)
{
    std::string rest;
    bool changed = false;
    for (auto entry = Known.begin(); entry != Known.end();) {
        const auto& [key, state] = *entry;
        if (key.first == mailbox && !staying(key.second)) {
            changed = true;
            entry = Known.erase(entry);
            continue;
        }
        // Each mail that stays shrinks to one line, with its latest state.
        rest += LineOf(state.Stored ? Stored : Storing, key.first, key.second, state.Highest);
        ++entry;
    }
    if (!changed)
        return true;
    // The handle belongs to the file that is replaced or removed here. The next Append opens the
    // file anew and goes on at the new Kept.
    Data.Close();
    Kept = rest.size();
    if (rest.empty())
        return !Exists(Path) || RemoveFile(Path);
    return ReplaceFile(Path, rest);
}

bool FetchedMail::Open()
{
    return Data || Data.Open(Path, OpenMode::OpenOrCreate);
}
