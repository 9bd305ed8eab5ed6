/*
 * Edits the node records on a form bound to Shown, with Loaded kept as the record was when it came
 * to the form. The address is the key of a record: Add completes and checks a new one, while
 * Change and Delete go back to the loaded one, whatever the form says. The two smaller dialogs
 * edit further members of the same node, which reach the disk with Change.
 */
#include "console/setup/common/record_browser.h"
#include "console/setup/common/shared_fields.h"
#include "console/setup/dialogs.h"
#include "console/typed_address.h"
#include "records/config/config.h"
#include "records/nodes/nodes.h"
#include "records/support/text.h"

namespace {

constexpr ButtonFace OtherFace{"  Other ", 'O'};
// The three columns and their spaces make 74 characters, as wide as the list window inside its
// edges.
constexpr std::string_view ListLine = " %-18.18s %-26.26s %-26.26s ";

ListEntry Entry(const NODES& node)
{
    return {node.Address.Str(), Format(ListLine, node.Address, node.SystemName, node.SysopName)};
}

bool COtherNodeDlg(NODES& node)
{
    return RunDialog({
        .Title = " Other Node Options ",
        .Frame = {8, 8, 17, 70},
        .Fields = WithEMailFields(node, {{0, 1, "Dial Command", 22, Text(node.DialCommand, 31)}}),
        .Buttons = OkCancelHelp(6),
    });
}

bool CNodeSecurityDlg(NODES& node)
{
    return RunDialog({
        .Title = " Node Security ",
        .Frame = {8, 13, 17, 65},
        .Fields{
            {0, 1, "Session Pwd.", 19, Password(node.SessionPassword, 31)},
            {1, 1, "In Packet Pwd.", 19, Password(node.InPacketPassword, 8)},
            {2, 1, "Out Packet Pwd.", 19, Password(node.OutPacketPassword, 8)},
            {3, 1, "AreaMgr Pwd.", 19, Password(node.AreaMgrPassword, 31)},
            {4, 1, "TIC Pwd.", 19, Password(node.TicPassword, 31)},
        },
        .Buttons = OkCancelHelp(6),
    });
}

// A node's address is never changed, because links and outbound files are kept under it.
class NodeEditor : public RecordBrowser<TNodes, NODES> {
public:
    // Directory is copied, so a temporary will do. Own is kept as a reference, so the address
    // passed in must outlive the editor.
    NodeEditor(const std::string& directory, const TAddress& own) :
        RecordBrowser("Node", directory), Directory(directory), Own(own)
    {
    }

    void Run()
    {
        // The NODES argument makes EditCopy work on the record alone and not on the whole TNodes.
        // The result goes into Shown and is stored by Change.
        const DialogButtons upperRow{
            {10, 32, OtherFace, [this] { EditCopy<NODES>(Shown, COtherNodeDlg); }},
            {10, 47, Face::Security, [this] { EditCopy<NODES>(Shown, CNodeSecurityDlg); }},
        };
        Browse({
            .Title = " Nodes ",
            .Frame = {5, 5, 20, 74},
            .Fields{
                {0, 1, "Address", 18, Text(Shown.Address, 31)},
                {1, 1, "System Name", 18, Text(Shown.SystemName, 49)},
                {2, 1, "Sysop Name", 18, Text(Shown.SysopName, 31)},
                {2, 50, "Remap Mail", 64, YesNo(Shown.RemapMail)},
                {3, 1, "Location", 18, Text(Shown.Location, 31)},
                {4, 1, "Phone Number", 18, Text(Shown.Phone, 31)},
                {5, 1, "Nodelist Flags", 18, Text(Shown.NodelistFlags, 47)},
                {6, 1, "New EchoMail", 18, YesNo(Shown.NewEchoMail)},
                {7, 1, "Areas Filter", 18, Text(Shown.AreasFilter, 49)},
                {8, 1, "Compressor", 18, Text(Shown.Compressor, 15)},
            },
            .Buttons = ButtonRow(12, Face::Change, upperRow),
        });
    }

private:
    bool Change() override
    {
        // Normal forms are compared, so another spelling of the same address is accepted. If ours
        // is 1:234/5, then 234/10 equals 1:234/10.
        if (!EqualsNoCase(NormalForm(Shown.Address), NormalForm(Loaded.Address)))
            return Refuse(Title("Change"), "The address cannot be changed !");
        // Puts back the spelling under which the record is stored, so that Update finds it. With
        // no node loaded the address is empty, Update is skipped and the change counts as failed.
        Shown.Address = Loaded.Address;
        return CheckWritten(Title("Change"), !Loaded.Address.empty() && Shown.Update());
    }

    void Add() override
    {
        NODES node;
        if (!CAddNodeDlg(node))
            return;
        static_cast<NODES&>(Shown) = node;
        // The node is stored only once BuildPath has succeeded, and NoteAdded is told of a failure
        // in either step.
        NoteAdded(BuildPath(Directory) && Shown.Add());
    }

    bool Delete() override
    {
        // The address field may have been typed over. Without this line, Delete with 1:234/11
        // typed over 1:234/10 would be aimed at the wrong node.
        Shown.Address = Loaded.Address;
        return Shown.Delete();
    }

    void List(std::string_view pattern) override
    {
        const ListWindow window{
            " Nodes List ", {7, 2, 23, 77}, Format(ListLine, "Address", "System Name", "Sysop Name")};
        // The list reads through a TNodes of its own, so browsing leaves Shown alone until a node
        // is picked. What follows changes the form only; the stored record waits for Change.
        if (!LoadPicked(window, TNodes(Directory), Entry, pattern))
            return;
        // Once stored in the record, a number that held modem commands would be dialled.
        if (Shown.ReadNodelist(Shown.Numbers()) && Shown.SuspectPhone)
            Shown.Phone.clear();
    }

    bool CAddNodeDlg(NODES& node) const
    {
        return RunDialog({
            .Title = " Add Node ",
            .Frame = {9, 6, 16, 72},
            .Fields{
                {0, 1, "Address", 15, Text(node.Address, 31)},
                {1, 1, "System Name", 15, Text(node.SystemName, 49, 54)},
                {2, 1, "Sysop Name", 15, Text(node.SysopName, 31, 54)},
            },
            .Buttons = OkCancelHelp(4),
            .Accept = [&] { return TakeNewAddress(node.Address); },
        });
    }

    // Completes the address in place, so that the node is stored and shown as its mail will name it.
    bool TakeNewAddress(FixedString<64>& address) const
    {
        // Tested before the address is completed, because completing fills in our own zone and
        // net, and an empty field would then pass for an address.
        if (ParseAddressPattern(address) == NetAddress{})
            return Refuse(Title("Add"), "The node needs an address !");
        address = NormalForm(address);
        TNodes other(Directory);
        // A successful Read alone does not count as a match; the address found must also be the
        // one asked for. A separate TNodes is used so that Shown keeps its node.
        const bool taken = other.Read(address) && EqualsNoCase(other.Address, address);
        return !taken || Refuse(Title("Add"), "This address is in use !");
    }

    // Typed without a zone or a net, an address is in ours.
    std::string NormalForm(std::string_view text) const { return CompleteAddress(text, Own).String; }

    std::string Directory;
    const TAddress& Own;
};

} // namespace

void CNodesDlg(const TConfig& cfg)
{
    NodeEditor(cfg.InSystemDirectory(cfg.NodelistPath), cfg.Addresses).Run();
}
