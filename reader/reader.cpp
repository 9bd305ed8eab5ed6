/*
 * Runs the loop that draws the current message, waits for a key and obeys it. Keys that need no
 * message base are handled first, and the rest go on only when the area has one. Changes of
 * message, area or kludge display go through GoTo, which loads a fresh copy and tells the area
 * scan about it. The last-read pointer is stored on leaving an area and at the end of the loop.
 */
#include "reader/reader.h"

#include "reader/edit_message.h"
#include "reader/last_read.h"
#include "reader/message_list.h"
#include "reader/screen.h"
#include "records/config/config.h"
#include "window/keyboard/keyboard.h"

#include <tuple>

namespace {

// Short enough for the clock never to skip a second.
constexpr int64_t ClockInterval = OneSecond / 2;
constexpr std::string_view ExportFile = "reader.out";

// A lower-case letter does the same with and without Alt.
KeyCode WithAlt(KeyCode key)
{
    // So 'r' becomes Alt-R before Obey looks at it, while other keys pass unchanged.
    return key >= 'a' && key <= 'z' ? Key::Alt(CharacterOf(key)) : key;
}

} // namespace

TReader::TReader(const TConfig& config) : Cfg(config), Area(config, "NetMail"), Scan(config) {}

void TReader::Run()
{
    DisplayScreen(Cfg);
    ResumeReading(false);
    // Queued like a key press, so the area list opens in the first round of the loop, over the
    // NetMail message already loaded.
    kbput(Key::Alt('a'));

    while (!Quit && !TerminalLost()) {
        DisplayAreaTitle(Area.Title);
        Message.Display(Cfg.SysopName);
        DisplayClock(Now());
        gotoxy_(0, 0);
        // Without a key the wait ends after half a second, and the next round redraws the clock.
        if (WaitForKey(TimerSet(ClockInterval)))
            Obey(WithAlt(getxch()));
    }
    StorePointer();
}

void TReader::Obey(KeyCode key)
{
    switch (key) {
    case Key::Alt('a'): return ChangeArea();
    // Kludge lines are filtered while a message is loaded, so it has to be loaded again. That also
    // scrolls it back to the top.
    case Key::Alt('v'): ShowKludges = !ShowKludges; return GoTo(Number);
    case Key::Alt('x'): Quit = Confirm(" Quit "); return;
    case Key::F1: return DisplayHelp();
    case Key::Up: return Message.LineUp();
    case Key::Down: return Message.LineDown();
    case Key::PageUp: return Message.PageUp();
    case Key::PageDown: return Message.PageDown();
    case Key::Home: return Message.Home();
    case Key::End: return Message.End();
    }
    // ObeyInBase and what it calls use Area.Msg without a check, so they must be reached only
    // through this one.
    if (Area.Msg)
        ObeyInBase(key, *Area.Msg);
}

void TReader::ObeyInBase(KeyCode key, TMsgBase& base)
{
    switch (key) {
    case Key::Insert:
    case Key::Alt('e'): return Write(Draft::New(Cfg, Area));
    case Key::Alt('r'): return Reply(Quoting::None);
    case Key::Alt('q'): return Reply(ShowKludges ? Quoting::WithKludges : Quoting::Text);
    case Key::Left: return GoToNeighbour(Number, &TMsgBase::Previous);
    case Key::Right: return GoToNeighbour(Number, &TMsgBase::Next);
    // Lowest and Highest may name a deleted message.
    case Key::CtrlHome: return GoToNeighbour(0, &TMsgBase::Next);
    // Starting one above the highest number lets Previous consider that number too: with 20 as the
    // highest, it searches down from 21.
    case Key::CtrlEnd: return GoToNeighbour(base.Highest() + 1, &TMsgBase::Previous);
    case Key::Alt('l'):
        if (const std::optional<uint32_t> picked = CMessageListDlg(base, Number))
            GoTo(*picked);
        return;
    case Key::Alt('w'): std::ignore = AppendToFile(ExportFile, Message.Exported(Area.Key)); return;
    }
}

void TReader::ChangeArea()
{
    // The pointer is saved under Area.Key, so this must come before Area is replaced. If no area
    // is picked, the present one stays as it was.
    StorePointer();
    if (const std::optional<std::string> key = Scan.ChangeArea(Area.Key)) {
        Area = ReaderArea(Cfg, *key);
        ResumeReading(true);
    }
}

void TReader::ResumeReading(bool unreadFirst)
{
    // With messages 3, 5 and 8 and a pointer of 5, the result is 8 if unreadFirst is set and 5
    // otherwise. If 5 is gone, it is 8 either way, and if only 3 is left, Previous finds that.
    uint32_t number = OperatorPointers(Cfg).Read(Area.Key);
    if (TMsgBase* base = Area.Msg.get()) {
        const bool exists = base->ReadHeader(number);
        const bool movedOn = (unreadFirst || !exists) && base->Next(number);
        if (!exists && !movedOn)
            base->Previous(number);
    }
    GoTo(number);
}

void TReader::StorePointer() const
{
    if (Area.Msg)
        OperatorPointers(Cfg).Store(Area.Key, Number);
}

void TReader::GoTo(uint32_t number)
{
    Number = number;
    Message = Area.Msg ? TShownMessage(*Area.Msg, Number, ShowKludges) : TShownMessage();
    if (Area.Msg)
        Scan.Update(Area.Key, *Area.Msg, Number);
}

void TReader::GoToNeighbour(uint32_t number, bool (TMsgBase::*step)(uint32_t&))
{
    // The step moves a local copy, so at either end of the base Number and the message shown stay
    // as they are.
    if ((*Area.Msg.*step)(number))
        GoTo(number);
}

void TReader::Write(Draft draft)
{
    EditMessage(Cfg, Area, std::move(draft));
    // Number is 0 when the area had no message to show; now the one just written may be the first.
    if (Number == 0)
        Area.Msg->Next(Number);
    // Loading again brings the total up to date, and puts the message shown before back in place
    // of the draft's header.
    GoTo(Number);
}

// The message shown may have been deleted or packed away since it was read, and then there is nothing to
// answer: a new message in its place would go to All, without its subject and its link.
void TReader::Reply(Quoting quoting)
{
    if (std::optional<Draft> draft = Draft::Reply(Cfg, Area, Number, quoting))
        return Write(std::move(*draft));
    DisplayError("That message isn't available.");
    GoTo(Number);
}
