#pragma once

#include "console/setup/common/pickers.h"
#include "console/setup/common/prompts.h"
#include "console/widgets/dialog.h"
#include "records/support/format.h"

// What all editors share that show one record of a `Store` at a time. The dialog's fields are bound to
// `Shown`, and nothing reaches a file except through a button. Esc closes the editor.
template <typename Store, Record Stored>
class RecordBrowser {
public:
    virtual ~RecordBrowser() = default;

protected:
    // `kind` names a record in the titles of message boxes, and `place` tells the store where it is.
    explicit RecordBrowser(std::string_view kind, const auto&... place) : Shown(place...), Kind(kind) {}

    // Change and Add tell the operator themselves why they fail.
    virtual bool Change() = 0;
    virtual void Add() = 0;
    virtual bool Delete() = 0;
    virtual void List(std::string_view /*pattern*/) {}
    // Runs before Prev. and Next, which otherwise drop what was edited.
    virtual void Leave() {}

    void Browse(const Dialog& dialog)
    {
        Rewind();
        RunDialog(dialog);
    }

    // The bottom row of most editors, and any other buttons.
    DialogButtons ButtonRow(int row, ButtonFace store, DialogButtons others = {})
    {
        const DialogButtons usual{
            {row, 2, store, OnChange},     {row, 12, Face::Add, OnAdd},           {row, 22, Face::Delete, OnDelete},
            {row, 32, Face::List, OnList}, {row, 47, Face::Previous, OnPrevious}, {row, 57, Face::Next, OnNext},
        };
        others.insert(others.end(), usual.begin(), usual.end());
        return others;
    }

    std::string Title(std::string_view verb) const { return Format("%s %s", verb, Kind); }

    // To be given the result of a step after which the fields are those of a stored record.
    void NoteLoaded(bool loaded = true)
    {
        if (loaded)
            Loaded = Shown;
    }

    // To be given the result of adding the fields as a new record.
    void NoteAdded(bool added)
    {
        if (CheckWritten(Title("Add"), added))
            NoteLoaded();
        else
            Rewind();
    }

    // For a store in memory. It is saved even when it is empty, but fields that belong to no record are not.
    bool CheckHasRecord() const
    {
        return !Shown.Entries().empty() || AsBytes<Stored>(Shown) == AsBytes(Loaded) ||
               Refuse(Title("Save"), "There is no record: use Add first !");
    }

    // Offers the records of `all`, a second view of the store, and loads the one that is picked.
    bool LoadPicked(const ListWindow& window, Store all, const auto& describe, std::string_view pattern)
    {
        const auto number = PickFromList(window, Describe(all, describe), describe(Loaded).Key, pattern);
        if (number)
            GoToEntry(Shown, *number);
        NoteLoaded(number.has_value());
        return number.has_value();
    }

    static std::vector<ListEntry> Describe(Store& all, const auto& describe)
    {
        std::vector<ListEntry> entries;
        for (bool more = all.First(); more; more = all.Next())
            entries.push_back(describe(all));
        return entries;
    }

    DialogAction OnSearch(std::string_view title)
    {
        return [this, title] {
            if (const auto pattern = AskForText(title, SearchWindow))
                List(*pattern);
        };
    }

    const DialogAction OnChange = [this] { NoteLoaded(Change()); };
    const DialogAction OnAdd = [this] { Add(); };
    const DialogAction OnDelete = [this] { AskAndDelete(); };
    const DialogAction OnList = [this] { List({}); };
    const DialogAction OnPrevious = [this] { Step(false); };
    const DialogAction OnNext = [this] { Step(true); };

    Store Shown;
    Stored Loaded; // the same record before any editing

private:
    void Rewind()
    {
        static_cast<Stored&>(Shown) = {};
        Shown.First();
        NoteLoaded();
    }

    void Step(bool forward)
    {
        Leave();
        NoteLoaded(forward ? Shown.Next() : Shown.Previous());
    }

    void AskAndDelete()
    {
        if (AreYouSure(Title("Delete")))
            NoteLoaded(Delete() || Refuse(Title("Delete"), "Nothing was deleted !"));
    }

    std::string_view Kind;
};
