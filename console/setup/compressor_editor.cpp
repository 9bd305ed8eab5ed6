/*
 * Edits the compressor records of all systems one at a time, on top of RecordBrowser. The base
 * class moves through the store, calls the overrides from its buttons and keeps Loaded in step,
 * while this class supplies the fields and the store operations. The pick list shows only what
 * works on Linux, though Previous and Next also reach the rest.
 */
#include "console/setup/common/record_browser.h"
#include "console/setup/dialogs.h"
#include "records/config/config.h"
#include "records/config/packer.h"

namespace {

// The editor walks through the compressors of every system.
struct AllPackers : TPacker {
    using TPacker::TPacker;

    bool First() { return TPacker::First(Packers::All); }
    bool Next() { return TPacker::Next(Packers::All); }
    bool Previous() { return TPacker::Previous(Packers::All); }
};

ListEntry Entry(const PACKER& packer)
{
    const auto on = [&](PackerSystem system) { return packer.WorksOn(system) ? "Yes" : "No "; };
    // The empty entry hides the record from the list but still counts, so that a picked number
    // matches the record's place in the store.
    if (!packer.WorksOn(PackerSystem::Linux))
        return {};
    return {packer.Key.Str(),
            Format(" %-12.12s %-31.31s %s  %s    %s    %s  ", packer.Key, packer.Display, on(PackerSystem::Dos),
                   on(PackerSystem::Os2), on(PackerSystem::Windows), on(PackerSystem::Linux))};
}

bool CAddCompressorDlg(PACKER& packer)
{
    return RunDialog({
        .Title = " Add Compressor ",
        .Frame = {9, 17, 15, 62},
        .Fields{
            {0, 1, "Key", 11, Text(packer.Key, 15)},
            {1, 1, "Display", 11, Text(packer.Display, 31)},
        },
        .Buttons = OkCancelHelp(3),
    });
}

class CompressorEditor : public RecordBrowser<AllPackers, PACKER> {
public:
    // The directory opens the store in the base class, and is kept to open a second view for the
    // list.
    explicit CompressorEditor(const std::string& directory) : RecordBrowser("Record", directory), Directory(directory)
    {
    }

    void Run()
    {
        Browse({
            .Title = " Compressors ",
            .Frame = {7, 5, 18, 74},
            .Fields{
                {0, 1, "Key", 15, Text(Shown.Key, 15)},
                {1, 1, "Display", 15, Text(Shown.Display, 31)},
                {2, 1, "Position", 15, Number(Shown.Position)},
                {3, 1, "Id", 15, Text(Shown.Id, 31)},
                {4, 1, "Pack Cmd.", 15, Text(Shown.PackCmd, 52)},
                {5, 1, "Unpack Cmd.", 15, Text(Shown.UnpackCmd, 52)},
                {6, 1, "DOS", 15, YesNo(Shown.Dos)},
                {6, 19, "OS/2", 29, YesNo(Shown.Os2)},
                {6, 33, "Windows", 43, YesNo(Shown.Windows)},
                {6, 47, "Linux", 57, YesNo(Shown.Linux)},
            },
            .Buttons = ButtonRow(8, Face::Change),
        });
    }

private:
    bool Change() override { return CheckWritten(Title("Change"), Shown.Update()); }
    // Needs no message of its own, as the base class reports a false result. Change has to report
    // its failure itself.
    bool Delete() override { return Shown.Delete(Packers::All); }

    void Add() override
    {
        // The new record is typed into a separate PACKER, so a cancelled dialog leaves the shown
        // fields alone.
        PACKER packer;
        if (!CAddCompressorDlg(packer))
            return;
        Shown.New();
        // Replaces just the record part of Shown. If Add then fails, NoteAdded reports it and goes
        // back to the first record.
        static_cast<PACKER&>(Shown) = packer;
        NoteAdded(Shown.Add());
    }

    void List(std::string_view pattern) override
    {
        const std::string header =
            Format(" %-12.12s %-31.31s %s  %s %s %s  ", "Key", "Display", "DOS", "OS/2", "Windows", "Linux");
        // The list is read through a store of its own, so Shown moves only once a record has been
        // picked.
        LoadPicked({" Compressors List ", {10, 4, 23, 75}, header}, AllPackers(Directory), Entry, pattern);
    }

    std::string Directory;
};

} // namespace

void CCompressorDlg(const TConfig& cfg)
{
    CompressorEditor(cfg.SystemDirectory()).Run();
}
