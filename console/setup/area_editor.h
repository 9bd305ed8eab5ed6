/*
 * Gives the area editors their buttons, dialogs and rules for storing, on top of RecordBrowser.
 * Shown holds the fields being edited and Loaded the record they came from, and Change checks one
 * against the other before it writes. A derived editor supplies the list entry, the counters to
 * keep and the security dialog and, if it needs them, defaults and links.
 */
#pragma once

#include "console/setup/common/record_browser.h"
#include "records/config/config.h"
#include "records/support/text.h"

// The body of both area editors. An area's key is never changed, because links, tags and files are kept
// under it.
template <typename Table, Record Area>
class AreaEditor : public RecordBrowser<Table, Area> {
    using Browser = RecordBrowser<Table, Area>;

protected:
    using Browser::Shown, Browser::Loaded, Browser::Title;

    // cfg is kept by reference and addTitle as a view, so what they refer to must outlive the
    // editor.
    AreaEditor(const TConfig& cfg, std::string_view addTitle, ListWindow list) :
        Browser("Area", cfg.SystemDirectory()), Cfg(cfg), AddTitle(addTitle), AreaList(std::move(list))
    {
    }

    virtual ListEntry Entry(const Area& area) const = 0;
    // What the lines have counted in the area while it was on the screen must not be undone.
    virtual void KeepCounters(const Area& stored, Area& edited) const = 0;
    // Called when the new area's fields are already in Shown and before the record is added or
    // inserted.
    virtual void SetDefaults() {}
    virtual void Security() = 0;
    virtual void Links() {}

    // Two rows, the upper one given.
    DialogButtons AreaButtons(int row)
    {
        return {
            {row, 2, {"  Move  ", 'M'}, [this] { Move(); }},
            {row, 12, Face::Delete, this->OnDelete},
            {row, 22, {" Links  ", 'k'}, [this] { Links(); }},
            {row, 32, Face::Search, this->OnSearch(" Search Area ")},
            {row, 47, Face::Security, [this] { Security(); }},
            {row + 2, 2, Face::Change, this->OnChange},
            {row + 2, 12, Face::Add, this->OnAdd},
            {row + 2, 22, Face::Insert, [this] { Insert(); }},
            {row + 2, 32, Face::List, this->OnList},
            {row + 2, 47, Face::Previous, this->OnPrevious},
            {row + 2, 57, Face::Next, this->OnNext},
        };
    }

    const TConfig& Cfg;

private:
    bool Change() override
    {
        // Case is ignored here and the loaded spelling is put back below, so abc typed over ABC is
        // accepted but leaves the key as it was.
        if (!EqualsNoCase(Shown.Key, Loaded.Key))
            return Refuse(Title("Change"), "The key cannot be changed !");
        Area edited = Shown;
        edited.Key = Loaded.Key;
        const auto store = [&](Area& stored) {
            // Has to come before the assignment, which overwrites the counters in stored.
            KeepCounters(stored, edited);
            stored = edited;
        };
        return CheckWritten(Title("Change"), Shown.Amend(store));
    }

    void Add() override
    {
        if (AskForNewArea())
            this->NoteAdded(Shown.Add());
    }

    void Insert()
    {
        // The same questions as for Add; the two differ only in how the table takes the record in.
        if (AskForNewArea())
            this->NoteAdded(Shown.Insert());
    }

    bool Delete() override { return Shown.Delete(); }

    void List(std::string_view pattern) override
    {
        this->LoadPicked(AreaList, Table(Cfg.SystemDirectory()), std::bind_front(&AreaEditor::Entry, this), pattern);
    }

    // Stores the fields on the screen through Change before the area is moved, and gives up if
    // that fails. Backing out of the list, or picking the area itself, changes nothing.
    void Move()
    {
        Table all(Cfg.SystemDirectory());
        const auto entries = Browser::Describe(all, std::bind_front(&AreaEditor::Entry, this));
        const auto number = PickFromList(AreaList, entries, Loaded.Key, {});
        if (!number || Loaded.Key == entries[*number].Key || !Change())
            return;
        CheckWritten(Title("Move"), Shown.MoveBehind(entries[*number].Key));
        this->NoteLoaded();
    }

    bool IsNewKey(std::string_view key) const
    {
        if (key.empty())
            return Refuse(AddTitle, "The area needs a key !");
        // A table of its own does the lookup, so the record in Shown is not replaced by one that
        // is found.
        return !Table(Cfg.SystemDirectory()).Read(key) || Refuse(AddTitle, "This key is in use !");
    }

    // After Ok the fields are those of the new area.
    bool AskForNewArea()
    {
        Area area;
        const bool confirmed = RunDialog({
            .Title = AddTitle,
            .Frame = {9, 4, 15, 75},
            .Fields{
                {0, 1, "Key", 15, Text(area.Key, 15)},
                {1, 1, "Description", 15, Text(area.Display, 54)},
            },
            .Buttons = OkCancelHelp(3),
            .Accept = [&] { return IsNewKey(area.Key); },
        });
        if (confirmed) {
            // The cast assigns the Area part alone and leaves whatever else Table holds as it is.
            // This waits for Ok, so a cancelled dialog does not touch Shown.
            static_cast<Area&>(Shown) = area;
            SetDefaults();
        }
        return confirmed;
    }

    std::string_view AddTitle;
    ListWindow AreaList;
};
