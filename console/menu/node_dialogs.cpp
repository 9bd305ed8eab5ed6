/*
 * Runs the operator's dialogs about one node from short descriptions: a title, the questions and a
 * function that carries out the answers. Run asks for the address, looks the node up, collects the
 * answers in an Order and hands it to that function. Request and Attach end with Poll, so their
 * files are in place before the node is queued and the queue is rebuilt. A function returns false
 * when something could not be written, and Run then shows the dialog's message; a wrong name is
 * refused on the spot and returns true.
 */
#include "console/menu/node_dialogs.h"

#include "console/outbound_queue.h"
#include "console/setup/common/prompts.h"
#include "console/typed_address.h"
#include "console/widgets/look.h"
#include "console/widgets/message_box.h"
#include "mailer/modem/modem.h"
#include "mailproc/robots/area_manager.h"
#include "mailproc/robots/request.h"
#include "records/areas/message_areas.h"
#include "records/nodes/nodes.h"
#include "records/support/path.h"
#include "records/support/text.h"
#include "window/output.h"

namespace {

constexpr size_t AnswerLength = 37;
constexpr InputWindow NodeAddressWindow{{10, 15, 12, 65}, " Address ", {AnswerLength}};
// Room for paths as long as the system takes, which scroll through the field.
constexpr TextFieldShape WordsField{4096, AnswerLength};
constexpr TextAttribute NodeColour = Colour::Blue | Colour::OnLightGrey;
// The node's two lines take rows 0 and 1, above the rule.
constexpr int RuleRow = 2, FirstQuestionRow = 3, AnswerColumn = 11;

struct PriorityQuestion {
    std::string_view Prompt, Letters, Preset;
};

// Run compares the address of this object to tell whether a dialog queues a call, so a copy with
// the same texts would not bring up the notice.
constexpr PriorityQuestion CallPriority{"Priority:   (Normal/Crash/Direct/Immediate)", "cdin", "i"};
constexpr PriorityQuestion SendPriority{"Priority:   (Normal/Crash/Direct/Hold)", "cdhn", "h"};

constexpr std::string_view AttachTitle = " File Attach ", LinkTitle = " New Echomail Link ";

// What the operator has asked for.
struct Order {
    TAddress Node;
    std::string Words;
    char Flavour = 0;
};

// The views and the pointer own nothing, so what they refer to must outlive the dialog, as
// literals and the constants above do.
struct NodeDialog {
    std::string_view Title;
    std::string_view WordsPrompt;     // empty: there is no such question
    const PriorityQuestion* Priority; // nor this one, if null
    bool (*CarryOut)(const Order&);   // false when a file could not be written
    std::string_view Unwritten = "Unable to write to the outbound !";
};

void ShowNode(const NODES& node, std::string_view address)
{
    const int width = ActiveWindow()->Interior().Width();
    const auto show = [&](int row, std::string_view left, std::string_view right) {
        // Right-aligned, but never left of column 2, so the length passed to substr cannot become
        // negative. In a width of 57, an address of 11 characters starts at column 46; the left
        // text gets 44 characters, columns 1 to 44, and 45 stays blank.
        const int rightColumn = std::max(width - static_cast<int>(right.size()), 2);
        wprints(row, 1, NodeColour, left.substr(0, rightColumn - 2)); // a blank stays between the two
        wprints(row, rightColumn, NodeColour, right);
    };
    show(0, node.SystemName, address);
    show(1, node.Location, node.SysopName);
    whline(RuleRow, 0, width, BoxType::Single, DialogColour::Window);
}

// Asks again until the letter is one of question.Letters, in either case, and gives nullopt when
// the field is left without an answer. An empty field needs its own test, because find reports an
// empty string as found at position 0.
std::optional<char> AskFlavour(int row, const PriorityQuestion& question)
{
    while (const auto typed = ReadTextField(row, AnswerColumn, question.Preset, {1})) {
        if (const std::string letter = strlwr(*typed); !letter.empty() && question.Letters.find(letter) != letter.npos)
            return IsNormalFlavour(letter[0]) ? Flavours::Normal : letter[0];
    }
    return std::nullopt;
}

// False when the operator backs out.
bool AskForOrder(const NodeDialog& dialog, const NODES& node, Order& order)
{
    const bool asksWords = !dialog.WordsPrompt.empty();
    // With both questions this is 3 + 1 = 4, and the window ends on row 15; with one question it
    // is 3, and the window ends on row 14.
    const int lastRow = FirstQuestionRow + (asksWords && dialog.Priority);
    const DialogWindow window(dialog.Title, {9, 10, 11 + lastRow, 68}, {.Box = BoxType::Single});
    if (!window)
        return false;
    ShowNode(node, order.Node.String);
    wprints(FirstQuestionRow, 1, DialogColour::Window, dialog.WordsPrompt);
    if (dialog.Priority)
        wprints(lastRow, 1, DialogColour::Window, dialog.Priority->Prompt);

    if (asksWords) {
        // Backing out and an empty answer come to the same, and the priority is then not asked.
        order.Words = ReadTextField(FirstQuestionRow, AnswerColumn, "", WordsField).value_or("");
        if (order.Words.empty())
            return false;
    }
    // Zero stands for backing out, which the return below tests for.
    if (dialog.Priority)
        order.Flavour = AskFlavour(lastRow, *dialog.Priority).value_or(0);
    return !dialog.Priority || order.Flavour != 0;
}

// The address is asked on its own first, because the window with the other questions shows the
// node's record. An address that is not found ends the dialog.
void Run(const NodeDialog& dialog)
{
    const auto typed = AskForText(dialog.Title, NodeAddressWindow);
    if (!typed)
        return;
    // Words and Flavour keep their defaults until a question fills them, so a dialog without a
    // priority hands on a Flavour of 0.
    Order order{CompleteAddress(Trim(*typed))};
    TNodes node(Cfg->InSystemDirectory(Cfg->NodelistPath));
    if (!node.Read(order.Node, NodeLookup::WithNodelist))
        return (void)Refuse(dialog.Title, Format("Node %s not found !", order.Node.String));
    // A dialog that asks how urgent a call is queues one. It does so all the same, for when the node can be
    // called, or for when it calls.
    if (const std::string_view notice = NotDialledNotice(CheckCallee(*Cfg, order.Node.String));
        dialog.Priority == &CallPriority && !notice.empty())
        MessageBox(dialog.Title, Format(notice.substr(1), order.Node.String));
    // The && keeps CarryOut from running when the operator has backed out, and no message is shown
    // for that.
    if (AskForOrder(dialog, node, order) && !dialog.CarryOut(order))
        Refuse(dialog.Title, dialog.Unwritten);
}

// The rebuild follows a successful poll, so that the queue and the pane take it in.
bool Poll(const Order& order)
{
    if (!Outbound->PollNode(order.Node.String, order.Flavour))
        return false;
    RebuildOutboundQueue();
    return true;
}

// Each name becomes one line of the node's request file. The steps are chained with &&, so a node
// whose directory or request file could not be written is not polled.
bool Request(const Order& order)
{
    std::string lines;
    for (const std::string_view name : SplitWords(order.Words))
        lines += Format("%s\n", name);
    const OutboundLayout layout = Outbound->Layout();
    return layout.CreateNodeDirectory(order.Node) && AppendToFile(layout.RequestFile(order.Node), lines, PublicFile) &&
           Poll(order);
}

// The names are all checked before the flow list is touched, so one missing file leaves the whole
// order unqueued. Poll then gets the same flavour as the list.
bool Attach(const Order& order)
{
    std::vector<FlowEntry> files;
    for (const std::string_view name : SplitWords(order.Words)) {
        // The session would pass over it, and the operator would never learn of it.
        if (!IsRegularFile(name)) {
            Refuse(AttachTitle, Format("File not found: %s", name));
            return true; // which the operator has been told
        }
        files.push_back({std::string(name)});
    }
    return AddToFlowList(Outbound->Layout().FlowFile(order.Node, order.Flavour), files) && Poll(order);
}

bool Rescan(const Order& order)
{
    TAreaManager manager(*Cfg, *Log);
    for (const std::string_view tag : SplitWords(order.Words))
        manager.Rescan(tag, order.Node.String);
    return true;
}

// Tag is empty for RemoveAll, which needs none.
struct LinkOrder {
    enum class Kind { Add, Remove, RemoveAll } Change;
    std::string Tag;
};

// The operator knows an area by its key, the mail by its tag.
std::optional<std::string> EchoTagOf(std::string_view name)
{
    // The tag is tried first, so a word that is one area's tag and another's key means the former.
    // An area found by its key counts only if it has a tag.
    TMsgData area(Cfg->SystemDirectory());
    if (area.ReadEcho(name) || (area.Read(name) && !area.EchoTag.empty()))
        return area.EchoTag.Str();
    return std::nullopt;
}

// Nothing, after telling the operator, when a word names no area.
std::optional<std::vector<LinkOrder>> LinkOrders(std::string_view words)
{
    std::vector<LinkOrder> changes;
    for (const std::string_view word : SplitWords(words)) {
        // Tested first, because the code below would look the word up as the name of an area.
        if (EqualsNoCase(word, "%-ALL")) {
            changes.push_back({LinkOrder::Kind::RemoveAll, ""});
            continue;
        }
        const bool removes = word.starts_with('-');
        // -FOO gives a removal of FOO, +FOO an addition of FOO, and a plain FOO is an addition
        // with the word as it stands.
        const std::string_view name = word.substr(removes || word.starts_with('+') ? 1 : 0);
        const std::optional<std::string> tag = EchoTagOf(name);
        if (!tag) {
            // One unknown name gives up the whole list. ChangeLinks creates its manager only after
            // this, so no link has been changed by then.
            Refuse(LinkTitle, Format("Area %s not found !", name));
            return std::nullopt;
        }
        changes.push_back({removes ? LinkOrder::Kind::Remove : LinkOrder::Kind::Add, *tag});
    }
    return changes;
}

// Returns a list in each case because RemoveAll may touch several areas, while the other two yield
// one change.
std::vector<LinkChange> Apply(TAreaManager& manager, const LinkOrder& order, std::string_view node)
{
    switch (order.Change) {
    case LinkOrder::Kind::RemoveAll: return manager.RemoveAll(node);
    case LinkOrder::Kind::Remove: return {{order.Tag, manager.RemoveArea(node, order.Tag)}};
    case LinkOrder::Kind::Add: break;
    }
    // Add is handled after the switch, so that the function returns a value on every path.
    return {{order.Tag, manager.AddArea(node, order.Tag)}};
}

// Each change is logged, and the operator is shown all of them on one line.
bool ChangeLinks(const Order& order)
{
    const auto orders = LinkOrders(order.Words);
    if (!orders)
        return true; // which the operator has been told
    TAreaManager manager(*Cfg, *Log);
    std::vector<LinkChange> changes;
    for (const LinkOrder& linkOrder : *orders)
        std::ranges::move(Apply(manager, linkOrder, order.Node.String), std::back_inserter(changes));

    std::string shown;
    bool stored = true;
    for (const LinkChange& change : changes) {
        // A failure has been logged already, and is shown as one.
        if (change.Result == LinkResult::Failed) {
            // The loop goes on, so changes that succeeded still reach the log, although the
            // operator then sees only the failure message.
            stored = false;
            continue;
        }
        const std::string line(TrimRight(DescribeChange(change), "\n"));
        Log->Write("+Links of %s: %s", order.Node.String, line);
        shown.append(shown.empty() ? "" : " ").append(line);
    }
    if (!stored)
        return false;
    // Add and Remove yield one change each, whatever its result; RemoveAll can come back with
    // none.
    if (changes.empty()) {
        shown = Format("%s was linked to no area", order.Node.String);
        Log->Write("+%s", shown);
    }
    Tell(LinkTitle, shown);
    return true;
}

} // namespace

void CPollDlg()
{
    Run({" Forced Poll ", "", &CallPriority, Poll});
}

void CRequestDlg()
{
    Run({" Request File(s) ", "File(s):", &CallPriority, Request});
}

// SendPriority offers hold in place of immediate and presets it. Run shows no notice here about a
// node that cannot be called.
void CAttachDlg()
{
    Run({AttachTitle, "File(s):", &SendPriority, Attach});
}

// With a null priority the operator is asked for the areas alone.
void CRescanDlg()
{
    Run({" Rescan Area(s) ", "Area(s):", nullptr, Rescan});
}

// Brings its own failure message, because it changes links and not the outbound.
void CNewEcholinkDlg()
{
    Run({LinkTitle, "Area(s):", nullptr, ChangeLinks, "Unable to write the changes !"});
}
