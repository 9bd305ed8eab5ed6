/*
 * Edits the message areas and the links of their echoes. MessageAreaEditor binds the form to the
 * shown area and leaves browsing, list and buttons to AreaEditor, whose hooks it fills in. Areas
 * and links are stored apart: the links are found by echo tag, edited in CMessageLinksDlg and
 * written there on Ok, whether or not the area itself is saved afterwards.
 */
#include "console/setup/area_editor.h"
#include "console/setup/common/security.h"
#include "console/setup/common/shared_fields.h"
#include "console/setup/dialogs.h"
#include "records/areas/echo_links.h"
#include "records/areas/message_areas.h"

namespace {

// One line is 74 characters, the room between window edges at columns 2 and 77. A wider column
// must take its space from another.
constexpr std::string_view ListLine = " %-15.15s %5s %5s %-44.44s ";

// Add and Remove change the links in memory, and Accept writes them. The result of RunDialog is
// not needed, since the caller drops its copy either way.
void CMessageLinksDlg(TEchoLink& links)
{
    constexpr std::string_view Title = " Links ";
    const SmallList list = AddressList(11, {6, 24, 16, 42}, links.Entries());
    const auto add = [&] {
        if (const auto text = AskForText(" Add Link ", AddressWindow))
            links.AddString(*text);
    };
    const auto remove = [&] {
        if (list.PickIn(links))
            links.Delete();
    };
    RunDialog({
        .Title = Title,
        .Frame = {5, 22, 20, 56},
        .Buttons = OkCancelHelp(12, {{1, 22, Face::Add, add}, {3, 22, Face::Remove, remove}}),
        .Draw = [&] { list.Draw(); },
        .Accept = [&] { return CheckWritten(Title, links.Save()); },
    });
}

class MessageAreaEditor : public AreaEditor<TMsgData, MESSAGE> {
public:
    explicit MessageAreaEditor(const TConfig& cfg) :
        AreaEditor(cfg, " Add Message Area ",
                   {" Message Areas List ", {7, 2, 23, 77}, Format(ListLine, "Key", "Level", "Wrt.L", "Description")})
    {
    }

    void Run()
    {
        Browse({
            .Title = " Message Areas ",
            .Frame = {3, 5, 21, 74},
            .Fields{
                {0, 1, "Key", 13, Text(Shown.Key, 15)},
                {1, 1, "Display", 13, Text(Shown.Display, 54)},
                {2, 1, "Storage", 13, StorageChoice(Shown.Storage, {NewsgroupStorage, PassThroughStorage})},
                {2, 30, "Hudson Board", 45, Number(Shown.Board)},
                {3, 1, "Path", 13, Text(Shown.Path, 54)},
                {4, 13, "Show in Global Lists", 39, YesNo(Shown.ShowGlobal)},
                {4, 45, "EchoMail Kludges", 64, YesNo(Shown.EchoMailKludges)},
                {5, 13, "Use with Offline Reader", 39, YesNo(Shown.OfflineReader)},
                {5, 45, "Update Newsgroup", 64, YesNo(Shown.UpdateNewsgroup)},
                {6, 1, "EchoTag", 13, Text(Shown.EchoTag, 54)},
                {7, 1, "Newsgroup", 13, Text(Shown.Newsgroup, 54)},
                {8, 1, "Last retr", 13, Number(Shown.LastRetrieved, 10)},
                {9, 1, "Address", 13, Text(Shown.Address, 32)},
                {10, 1, "Max.Msgs.", 13, Number(Shown.MaxMessages)},
                {11, 1, "Max Days", 13, Number(Shown.MaxDays)},
            },
            .Buttons = AreaButtons(13),
        });
    }

private:
    ListEntry Entry(const MESSAGE& area) const override
    {
        return {area.Key.Str(),
                Format(ListLine, area.Key, area.Level, area.WriteLevel, area.Display),
                {area.Key.Str(), area.Display.Str(), area.EchoTag.Str(), area.Newsgroup.Str()}};
    }

    // Three versions meet here: Loaded is the area as it came to the form, stored is the record as
    // it is now, and edited is about to replace it. A counter that the operator left alone takes
    // the stored value. If LastRetrieved was loaded as 500 and has since become 540, an untouched
    // 500 becomes 540, while a typed 300 stays.
    void KeepCounters(const MESSAGE& stored, MESSAGE& edited) const override
    {
        // This must run before the mark is decided. A high water mark loaded as 100 and stored as
        // 120 becomes 120 here; compared earlier, it would look changed and clear MarkedMessage.
        for (const auto counter : {&MESSAGE::ActiveMsgs, &MESSAGE::FirstMessage, &MESSAGE::LastMessage,
                                   &MESSAGE::HighWaterMark, &MESSAGE::LastSent, &MESSAGE::LastRetrieved}) {
            if (edited.*counter == Loaded.*counter)
                edited.*counter = stored.*counter;
        }
        // A mark that the operator sets stands at no message that the scan knows.
        edited.MarkedMessage = edited.HighWaterMark == stored.HighWaterMark ? stored.MarkedMessage : le32(0);
    }

    // The key is passed on, so it must already be in Shown when this is called.
    void SetDefaults() override { Shown.TakeNewAreaSettings(Cfg, Shown.Key.View()); }

    void Security() override
    {
        const std::vector<SecurityGroup> groups{
            {"Access Security", Shown.Level, Shown.Flags, Shown.DenyFlags},
            {"Write Security", Shown.WriteLevel, Shown.WriteFlags, Shown.WriteDenyFlags},
        };
        CSecurityDlg(" Message Security ", {7, 14, 18, 65}, 36, groups);
    }

    void Links() override
    {
        // The links are looked up under the tag on the form, including one that was typed but not
        // yet saved.
        TEchoLink links(Cfg.SystemDirectory());
        links.Load(Shown.EchoTag);
        CMessageLinksDlg(links);
    }
};

} // namespace

void CMessageDlg(const TConfig& cfg)
{
    MessageAreaEditor(cfg).Run();
}
