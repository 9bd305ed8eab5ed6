/*
 * Counts the messages of each area and lets the operator pick one from the result. Entries keeps
 * the counts between calls, and its order is that of the lines shown, so the index picked leads
 * back to a key. Update recounts a single entry through a base that the caller already has open.
 */
#include "reader/area_list.h"

#include "reader/area.h"
#include "reader/last_read.h"
#include "reader/screen.h"
#include "records/areas/message_areas.h"
#include "records/config/config.h"
#include "records/support/text.h"
#include "window/keyboard/keyboard.h"
#include "window/output.h"

namespace {

// In the order of SpecialArea.
constexpr std::string_view SpecialDescriptions[] = {"FidoNet E-Mail", "Personal E-Mail", "Bad Messages",
                                                    "Duplicate Messages"};

constexpr Rect ProgressFrame{11, 19, 13, 61};

void ShowProgress(std::string_view description)
{
    wcclear(Colour::Yellow);
    wcenters(0, Colour::Yellow, description.substr(0, ProgressFrame.Inset(1).Width()));
    videoupdate();
}

bool EscPressed()
{
    // kbmhit goes first so that getxch has a key to fetch. A key other than Esc is used up and
    // ignored.
    return kbmhit() && getxch() == Key::Esc;
}

} // namespace

void TScan::Entry::Count(TMsgBase& base, uint32_t lastRead)
{
    Messages = base.Number();
    New = CountAbove(base, lastRead);
}

std::optional<std::string> TScan::ChangeArea(std::string_view currentKey)
{
    const ListWindow window(" Area List ", " Key             Msgs.    New  Description");
    if (const std::string flag = Cfg.InSystemDirectory("arealist.rsn"); !Counted || Exists(flag)) {
        // Removed before the count: a toss that ends during it leaves a new flag, and the next
        // call counts again.
        RemoveFile(flag);
        CountAll();
    }

    std::vector<std::string> lines;
    for (const auto& [key, description, messages, unread] : Entries)
        lines.push_back(Format(" %-15.15s %5lu  %5lu  %-41.41s ", key, messages, unread, description));
    // Opens on the first entry when the current area is not in the list.
    const std::optional<size_t> picked = window.Pick(std::move(lines), Find(currentKey).value_or(0));
    return picked ? std::optional(Entries[*picked].Key) : std::nullopt;
}

void TScan::Update(std::string_view key, TMsgBase& base, uint32_t lastRead)
{
    // An area that is not listed, as before the first count, is passed over.
    if (const std::optional<size_t> index = Find(key))
        Entries[*index].Count(base, lastRead);
}

void TScan::CountAll()
{
    Entries.clear();
    OperatorPointers pointers(Cfg);
    // The special bases come before the areas, and Esc does not cut them short.
    for (const auto& [area, key] : SpecialAreaKeys)
        Add(key, SpecialDescriptions[static_cast<size_t>(area)], OpenMsgBase(Cfg, area).get(), pointers);
    CountAreas(pointers);
    // Set after an Esc too, so the areas left out stay out until the flag turns up again.
    Counted = true;
}

// Esc makes do with the areas counted so far.
void TScan::CountAreas(OperatorPointers& pointers)
{
    const DialogWindow progress("", ProgressFrame, {Colour::LightRed, Colour::LightRed, BoxType::Single});
    TMsgData area(Cfg.SystemDirectory());
    for (bool more = area.First(); more && !EscPressed(); more = area.Next()) {
        ShowProgress(area.Display);
        // The base that OpenMsgBase returns lives until the end of this statement, long enough for
        // Add to count it. Only one area's base is thus held open here at a time.
        if (StoresMessages(area.Storage))
            Add(area.Key, area.Display, OpenMsgBase(Cfg, area).get(), pointers);
    }
}

void TScan::Add(std::string_view key, std::string_view description, TMsgBase* base, OperatorPointers& pointers)
{
    if (base)
        Entries.emplace_back(std::string(key), std::string(description)).Count(*base, pointers.Read(key));
}

std::optional<size_t> TScan::Find(std::string_view key) const
{
    const auto found = std::ranges::find_if(Entries, [&](const Entry& entry) { return EqualsNoCase(entry.Key, key); });
    return found == Entries.end() ? std::nullopt : std::optional<size_t>(found - Entries.begin());
}
