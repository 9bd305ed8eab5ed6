/*
 * Shows the scheduled events one at a time on a form and lets the operator change, add and delete
 * them. EventEditor loads the schedule when it is built, and its fields are bound to Shown, so
 * typing alters the shown event directly. The days of the week lie beside the EVENT part of the
 * record and have a small dialog of their own, reached through the field that WeekDays makes. Add
 * and Delete work on the schedule in memory, while Change also saves it.
 */
#include "console/setup/common/record_browser.h"
#include "console/setup/dialogs.h"
#include "records/config/events.h"

namespace {

using Week = decltype(TEvents::Days);

// In the order of Days, so Sunday is day 0. CWeekDaysDlg uses the names as labels and WeekDays
// their first letters.
constexpr std::string_view DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool CWeekDaysDlg(Week& days)
{
    // Seven days take rows 0 to 6, row 7 stays blank and the buttons stand on row 8.
    Dialog dialog{.Title = " Week Days ", .Frame = {7, 28, 18, 52}, .Buttons = OkCancel(8)};
    for (int day = 0; day < std::ssize(days); ++day)
        dialog.Fields.push_back({day, 1, std::string(DayNames[day]), 13, YesNo(days[day])});
    return RunDialog(dialog);
}

// "-MTWTF-" for the working days.
FieldValue WeekDays(Week& days)
{
    const auto draw = [&days](int row, int column) {
        // Sunday and Saturday share a letter, as do Tuesday and Thursday, so a day is known by its
        // place: a weekend event reads S-----S.
        std::string letters;
        for (size_t day = 0; day < days.size(); ++day)
            letters += days[day] ? DayNames[day].front() : '-';
        DisplayTextField(row, column, letters, {letters.size()});
    };
    // The dialog edits the week in place and leaves undoing a Cancel to its caller, hence
    // EditCopy. Both functions hold the week by reference, so it must outlive the field.
    return {draw, [&days](int, int) { EditCopy(days, CWeekDaysDlg); }};
}

bool CAddEventDlg(EVENT& event, Week& days)
{
    return RunDialog({
        .Title = " Add Event ",
        .Frame = {9, 28, 16, 52},
        .Fields{
            {0, 1, "Week Days", 14, WeekDays(days)},
            {1, 1, "Start Time", 14, TimeOfDay(event.StartHour, event.StartMinute)},
            {2, 1, "Length", 14, Number(event.Length)},
        },
        .Buttons = OkCancel(4),
    });
}

// Works on the schedule in memory, which only Save writes.
class EventEditor : public RecordBrowser<TEvents, EVENT> {
public:
    explicit EventEditor(const TConfig& cfg) : RecordBrowser("Event", cfg) { Shown.Load(); }

    void Run()
    {
        Browse({
            .Title = " Event Scheduler ",
            .Frame = {4, 5, 21, 74},
            .Fields{
                {0, 1, "Title", 17, Text(Shown.Title, 31)},
                {1, 1, "Week Days", 17, WeekDays(Shown.Days)},
                {2, 1, "Start Time", 17, TimeOfDay(Shown.StartHour, Shown.StartMinute)},
                {2, 23, "Length", 39, Number(Shown.Length)},
                {3, 1, "Dynamic", 17, YesNo(Shown.Dynamic)},
                {3, 23, "Mail Only", 39, YesNo(Shown.MailOnly)},
                {3, 45, "Import Normal", 61, YesNo(Shown.ImportNormal)},
                {4, 1, "Forced", 17, YesNo(Shown.Forced)},
                {4, 23, "Allow F.Req.", 39, YesNo(Shown.AllowRequests)},
                {4, 45, "Import Prot.", 61, YesNo(Shown.ImportProtected)},
                {5, 1, "Clock Adjust.", 17, {}},
                {5, 23, "Make F.Req.", 39, YesNo(Shown.MakeRequests)},
                {5, 45, "Import Known", 61, YesNo(Shown.ImportKnown)},
                {6, 1, "Max Try", 17, Number(Shown.MaxTry)},
                {6, 23, "Send Normal", 39, YesNo(Shown.SendNormal)},
                {6, 45, "Export Mail", 61, YesNo(Shown.ExportMail)},
                {7, 1, "Max Failed", 17, Number(Shown.MaxFailed)},
                {7, 23, "Send Direct", 39, YesNo(Shown.SendDirect)},
                {7, 45, "Start Import", 61, YesNo(Shown.StartImport)},
                {8, 1, "Call Delay", 17, Number(Shown.CallDelay)},
                {8, 23, "Send Crash", 39, YesNo(Shown.SendCrash)},
                {8, 45, "Start Export", 61, YesNo(Shown.StartExport)},
                {9, 1, "Forced Poll", 17, YesNo(Shown.ForcedPoll)},
                {9, 23, "Send Immed.", 39, YesNo(Shown.SendImmediate)},
                {9, 45, "Process TIC", 61, YesNo(Shown.ProcessTic)},
                {10, 1, "Reserved For", 17, Text(Shown.ReservedFor, 31)},
                {11, 1, "Route Tag", 17, Text(Shown.RouteTag, 32)},
                {12, 1, "Command", 17, Text(Shown.Command, 50)},
            },
            .Buttons = ButtonRow(14, Face::Save),
        });
    }

private:
    bool Change() override
    {
        Shown.Update();
        // Save runs before the check for a record, so a schedule whose last event was deleted is
        // still written.
        return CheckWritten(Title("Save"), Shown.Save()) && CheckHasRecord();
    }

    void Add() override
    {
        EVENT event{.Length = 0};
        Week days{};
        if (!CAddEventDlg(event, days))
            return;
        // This assignment leaves Days as they were, so the week is copied separately. After Cancel
        // neither line is reached and Shown is unchanged.
        static_cast<EVENT&>(Shown) = event;
        Shown.Days = days;
        Shown.Add();
        NoteLoaded();
    }

    bool Delete() override
    {
        // Noted before the deletion: with one event the list is empty afterwards, yet something
        // was deleted.
        const bool any = !Shown.Entries().empty();
        Shown.Delete();
        return any;
    }
};

} // namespace

void CEventDlg(const TConfig& cfg)
{
    EventEditor(cfg).Run();
}
