// The state machine and the scheduler against a scripted modem, on a clock that skips the waits.

#include "console/globals.h"
#include "console/line/main_loop.h"
#include "console/line/scheduler.h"
#include "console/outbound_queue.h"
#include "records/nodes/nodes.h"
#include "tests/support/pty.h"
#include "tests/support/screen.h"

namespace {

// 1,700,000,000 seconds falls at 22:13:20 UTC, 80,000 seconds into its day. Clock takes those off
// again and adds nine hours, so each test starts at 1,699,952,400, which is 09:00 UTC.
constexpr time_t Morning = 1'700'000'000;

// Members are built in the order of their declaration: Clock is there before the line, and Line
// before the Scheduler that is bound to it. All four exist by the time the constructor's body
// fills in the globals.
struct RunningLine : ScreenTest {
    RunningLine()
    {
        Daemon = true;
        Cfg = std::make_unique<TConfig>();
        Cfg->Default();
        Cfg->Addresses.Add("2:999/1");
        Cfg->ModemPort = Pty::Link;
        // Far beyond the 20 seconds that NextCommand waits by default, so a dialled call ends by
        // the response that a test sends, unless the test waits all 700 seconds out.
        Cfg->DialTimeout = 700;
        Log = std::make_unique<TPMLog>(Daemon);
        Log->Open("log");
        Events = std::make_unique<TEvents>(*Cfg);
        Outbound = std::make_unique<TOutbound>(*Cfg);

        // The event covers all minutes of every day, so it is in force whatever the clock says,
        // even after a test moves it on by a day.
        Events->Days.fill(1);
        Events->Length = MinutesPerDay;
    }

    // Stores the event with the fields as they are now, so a test sets them first. A failed ASSERT
    // leaves only this helper; the test itself goes on.
    static void SaveEvent()
    {
        Events->Add();
        ASSERT_TRUE(Events->Save());
    }

    // Empty files in the outbound, such as flow files that queue mail.
    static void Queue(std::initializer_list<std::string_view> names)
    {
        for (const std::string_view name : names)
            PutFile(JoinPath("outbound", name), "");
    }

    // Records for the nodes that the scheduler is to call, each with the number 555-ADDRESS.
    static void AddNodes(std::initializer_list<std::string_view> addresses, bool withNumbers = true)
    {
        ASSERT_TRUE(BuildPath("nodes"));
        for (const std::string_view address : addresses) {
            TNodes node("nodes");
            node.Address = address;
            // The address is part of the number, so a dial command shows which node it is meant
            // for. Without numbers the record still exists, which is a different case from a node
            // that has no record.
            node.Phone = withNumbers ? Format("555-%s", address) : "";
            ASSERT_TRUE(node.Add());
        }
    }

    // What the line sends next, if it does within that time.
    std::string NextCommand(int seconds = 20)
    {
        // Each turn stands for one second: the line's timer runs, then the scheduler's if it is
        // due, and only then is the port read, so a command from either is seen in the same turn.
        for (const Deadline end = TimerSet(seconds * OneSecond); !TimeUp(end);) {
            Line.ModemTimer();
            // The scheduler gets its turn only while the line is idle; during a call or an init
            // string its timer waits, even if it is overdue.
            if (Line.Status == LineState::Idle && TimeUp(Schedule.EventsT))
                Schedule.EventsTimer();
            if (std::string sent = Port.Take(); !sent.empty())
                return sent;
            Line.Sleep(TimerSet(OneSecond));
        }
        // Empty means that the line stayed silent for the whole time, which many tests expect.
        return "";
    }

    // Plays the modem: the response goes out as a line of its own, and the wait for the next
    // command starts after it.
    std::string After(std::string_view response, int seconds = 20)
    {
        Port.Send(Format("\r\n%s\r\n", response));
        return NextCommand(seconds);
    }

    // The next numbers that are dialled, while each of them is busy.
    Strings Calls(size_t count)
    {
        Strings calls;
        // A busy call sends the line back to ATZ, which starts the next turn. When the count is
        // reached, that last ATZ has already been read, so a test carries on with After("OK").
        for (std::string command = NextCommand(); command == "ATZ\r" && calls.size() < count; command = After("BUSY")) {
            if (command = After("OK", 100); !command.starts_with("ATDT"))
                break;
            // Cuts off the 8 characters of "ATDT555-" and the final return: "ATDT555-2:999/2\r"
            // has 16, so 16 - 9 = 7 are kept, "2:999/2".
            calls.push_back(command.substr(8, command.size() - 9));
        }
        return calls;
    }

    static bool Logged(std::string_view text) { return Contents("log").find(text) != std::string::npos; }

    TestClock Clock{Morning - Morning % (24 * 3600) + 9 * 3600};
    Pty Port;
    TLine Line;
    Scheduler Schedule{Line};
};

// After ERROR the line is silent for 4 seconds and repeats the string within the next 2. Once the
// last string is accepted, 599 seconds pass in silence before it starts again from the first.
TEST_F(RunningLine, SendsEachInitStringUntilItIsAcceptedAndAgainAfterTenIdleMinutes)
{
    Cfg->Init3 = "AT&F";
    EXPECT_EQ(NextCommand(), "ATZ\r");
    EXPECT_EQ(After("ERROR", 4), "");
    EXPECT_EQ(NextCommand(2), "ATZ\r");
    EXPECT_TRUE(Logged("Modem doesn't report 'Ok'"));
    EXPECT_EQ(After("OK"), "AT&F\r");
    EXPECT_EQ(After("OK", 599), "");
    EXPECT_EQ(After("ATD"), "ATZ\r") << "with a modem, nothing is emulated";
}

// The second RING comes 40 seconds after the ATA. It must not restart the answer timer, or the ATZ
// could not follow within 6 seconds.
TEST_F(RunningLine, AnswersARingAndStartsOverWhenNothingComesOfIt)
{
    NextCommand();
    EXPECT_EQ(After("OK\r\nRING"), "ATA\r");
    EXPECT_EQ(After("NO CARRIER", 1), "ATZ\r");
    EXPECT_EQ(After("OK\r\nRING"), "ATA\r");
    EXPECT_EQ(NextCommand(40), "");
    EXPECT_EQ(After("RING", 6), "ATZ\r");
    EXPECT_TRUE(Logged("Answer timer expired"));
}

TEST_F(RunningLine, KeepsTryingAPortThatIsGoneAndSaysSoOnce)
{
    Port.HangUp();
    NextCommand();
    const std::string log = Contents("log");
    EXPECT_NE(log.find("Unable to open line"), log.npos);
    // The first and last match are the same, so there is just one. Two missing matches would be
    // equal too, which is why the line above checks that there is one.
    EXPECT_EQ(log.find("Unable"), log.rfind("Unable"));
    Port.Plug();
    EXPECT_EQ(NextCommand(2), "ATZ\r");
    EXPECT_EQ(After("OK"), "");
    // This time the port is replaced without hanging up first, and the line must still notice and
    // initialise the modem again.
    Port.Plug();
    EXPECT_EQ(NextCommand(3), "ATZ\r");
}

// With no answer at all, the poll sends the init string three times and returns false. The port
// keeps what was sent, so it can be read after the poll is over.
TEST_F(RunningLine, APollGivesUpOnASilentModemOrAMissingPort)
{
    EXPECT_FALSE(PollOnce("555"));
    EXPECT_EQ(Port.Take(), "ATZ\rATZ\rATZ\r");
    Port.HangUp();
    EXPECT_FALSE(PollOnce("555"));
}

// 2:999/2 has a record with an empty number and 2:999/3 has no record; both end the same way.
TEST_F(RunningLine, APollOfANodeWithoutANumberLeavesTheLineAlone)
{
    AddNodes({"2:999/2"}, false);
    EXPECT_FALSE(PollOnce("2:999/2"));
    EXPECT_FALSE(PollOnce("2:999/3"));
    EXPECT_EQ(Port.Take(), "") << "the port is not even opened";
    EXPECT_TRUE(Logged("No number to dial for 2:999/2\n"));
    EXPECT_TRUE(Logged("No number to dial for 2:999/3\n"));
    EXPECT_FALSE(Logged("Processing"));
}

// File names give net and node in hexadecimal: 03e70002 is 999/2. With only SendCrash set, the
// .clo and .cut files are called for, while the .hlo, .hut and .flo files wait. After the last
// node the turn starts over.
TEST_F(RunningLine, CallsTheNodesOfTheEventsFlavoursInTurn)
{
    Queue({"03e70002.clo", "03e70003.hlo", "03e70004.cut", "03e70005.flo", "03e70006.clo", "03e70007.hut"});
    AddNodes({"2:999/2", "2:999/3", "2:999/4", "2:999/5", "2:999/6", "2:999/7"});
    Events->SendCrash = 1;
    SaveEvent();
    EXPECT_EQ(Calls(5), (Strings{"2:999/2", "2:999/4", "2:999/6", "2:999/2", "2:999/4"}));
    EXPECT_GE(Clock.Elapsed(), 5 * 30 * OneSecond);
}

// Two calls to 2:999/4 take six turns, for nodes 2, 3, 4, 2, 3 and 4. At 30 seconds each that
// makes 180, and the 90 seconds of one round still fit into the 100 that Calls allows for a dial.
TEST_F(RunningLine, PassesOverANodeWithoutANumberAndSaysSoOnceWhileItIsQueued)
{
    Queue({"03e70002.clo", "03e70003.clo", "03e70004.clo"});
    AddNodes({"2:999/3"}, false);
    AddNodes({"2:999/4"});
    Events->SendCrash = 1;
    SaveEvent();
    EXPECT_EQ(Calls(2), (Strings{"2:999/4", "2:999/4"}));
    EXPECT_GE(Clock.Elapsed(), 6 * 30 * OneSecond) << "a node that is passed over counts as a failed call";

    // The newline closes the address, so a search for 2:999/2 cannot match a longer one such as
    // 2:999/20.
    const auto notices = [](std::string_view node) {
        const std::string log = Contents("log"), notice = Format("No number to dial for %s\n", node);
        size_t count = 0;
        for (size_t at = log.find(notice); at != log.npos; at = log.find(notice, at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(notices("2:999/2"), 1u);
    EXPECT_EQ(notices("2:999/3"), 1u);

    // Once its mail has gone, new mail for it is news.
    RemoveFile("outbound/03e70002.clo");
    PutFile("rescan.now", "");
    EXPECT_EQ(After("OK", 100), "ATDT555-2:999/4\r");
    Queue({"03e70002.clo"});
    PutFile("rescan.now", "");
    // Two more calls to 2:999/4 lead past the other two nodes again, so a repeated notice for
    // 2:999/3 would show up in the count.
    for (int turn = 0; turn < 2; ++turn) {
        EXPECT_EQ(After("BUSY"), "ATZ\r");
        EXPECT_EQ(After("OK", 100), "ATDT555-2:999/4\r");
    }
    EXPECT_EQ(notices("2:999/2"), 2u);
    EXPECT_EQ(notices("2:999/3"), 1u);
}

TEST_F(RunningLine, CountsEachFailedCallAndStopsAtTheEventsMaxTryOrMaxFailed)
{
    Daemon = false; // the pane shows each count, and the turns go on all the same
    Queue({"03e70002.clo", "03e70003.clo"});
    AddNodes({"2:999/2", "2:999/3"});
    Events->SendCrash = 1;
    Events->MaxTry = 2;
    SaveEvent();
    // The pane leaves the cursor on the last node that it shows.
    EXPECT_EQ(Calls(6), (Strings{"2:999/3", "2:999/2", "2:999/3", "2:999/2"}));
    // The digit that ends the file name follows the number of failed calls, and the record inside
    // holds the count and the last result.
    const auto attempts = FromBytes<OUTATTEMPT>(Contents("outbound/03e70003.$$2"));
    EXPECT_EQ(attempts.Attempts, 2);
    EXPECT_EQ(attempts.Status.Str(), "Busy");

    // A MaxTry of 0 sets no limit. The counts of 2 are kept, so one more failed call to each node
    // reaches the MaxFailed of 3 and the line falls silent.
    Events->MaxTry = 0;
    Events->MaxFailed = 3;
    Events->Update();
    ASSERT_TRUE(Events->Save());
    Events->Load();
    EXPECT_EQ(NextCommand(100), "ATDT555-2:999/3\r");
    EXPECT_EQ(After("BUSY"), "ATZ\r");
    EXPECT_EQ(After("OK", 100), "ATDT555-2:999/2\r");
    EXPECT_EQ(After("NO CARRIER"), "ATZ\r");
    EXPECT_EQ(After("OK", 100), "");
    EXPECT_TRUE(Exists("outbound/03e70003.$$3"));
    EXPECT_EQ(FromBytes<OUTATTEMPT>(Contents("outbound/03e70002.$$3")).Status.Str(), "No Carrier");
}

// The file name has room for one digit and stays at 9, while the count inside goes on to 11. The
// limit has to be compared with the count in the record.
TEST_F(RunningLine, StopsAtAMaxFailedOfMoreThanNine)
{
    Queue({"03e70002.clo"});
    AddNodes({"2:999/2"});
    Events->SendCrash = 1;
    Events->MaxFailed = 11;
    SaveEvent();
    EXPECT_EQ(Calls(20).size(), 11u);
    EXPECT_EQ(FromBytes<OUTATTEMPT>(Contents("outbound/03e70002.$$9")).Attempts, 11);
}

// No rescan.now is written here: the scheduler has to notice by itself that the files have
// changed.
TEST_F(RunningLine, CallsForWhatTheOutboundHoldsNowThoughAnotherLineChangedIt)
{
    Queue({"03e70002.clo", "03e70003.clo"});
    AddNodes({"2:999/2", "2:999/3", "2:999/4"});
    Events->SendCrash = 1;
    SaveEvent();
    EXPECT_EQ(Calls(1), (Strings{"2:999/2"}));
    RemoveFile("outbound/03e70003.clo"); // another line has delivered its mail
    EXPECT_EQ(After("OK", 100), "ATDT555-2:999/2\r");
    Queue({"03e70004.clo"}); // and queued some
    for (const std::string_view node : {"2:999/2", "2:999/4", "2:999/2"}) {
        EXPECT_EQ(After("BUSY"), "ATZ\r");
        EXPECT_EQ(After("OK", 100), Format("ATDT555-%s\r", node));
    }
    EXPECT_FALSE(Logged("rescan"));
}

// Both times are over 255, so a value cut to one byte would show: 500 would become 244 and 700
// would become 188.
TEST_F(RunningLine, LongDelaysAndTimeOutsHold)
{
    Queue({"03e70002.flo"});
    AddNodes({"2:999/2"});
    Events->SendNormal = 1;
    Events->CallDelay = 500;
    SaveEvent();
    NextCommand();
    EXPECT_EQ(After("OK", 499), "");
    EXPECT_EQ(NextCommand(), "ATDT555-2:999/2\r");
    EXPECT_EQ(NextCommand(699), "");
    EXPECT_EQ(NextCommand(), "ATZ\r");
    EXPECT_TRUE(Logged("Dialing timer expired"));
}

// The node is reserved as 5/100, without a zone, and called as 2:5/100. Nothing is queued for it,
// so the calls come from the forced poll alone, and the crash mail for 2:999/2 stays where it is.
TEST_F(RunningLine, AReservedEventCallsOnlyItsNodeForWhichItForcesAPoll)
{
    Queue({"03e70002.clo"});
    AddNodes({"2:999/2", "2:5/100"});
    Events->SendCrash = Events->ForcedPoll = 1;
    Events->ReservedFor = "5/100";
    SaveEvent();
    EXPECT_EQ(Calls(2), (Strings{"2:5/100", "2:5/100"}));

    PutFile("rescan.now", "");
    EXPECT_EQ(After("OK", 100), "") << "a rebuild drops the poll";
    EXPECT_FALSE(Exists("rescan.now"));
}

TEST_F(RunningLine, AnEventRunsItsCommandsOnceADay)
{
    // Without an init string the line becomes idle with no answer from the modem, so the event can
    // start at once.
    Cfg->Init1.clear();
    Cfg->ImportCommand = "echo import >>ran";
    Cfg->ExportCommand = "echo export >>ran";
    Cfg->PackCommand = "echo pack >>ran";
    Cfg->SinglePassCommand = "echo single >>ran";
    Events->Title = "Mail";
    // The command ends in failure, and the steps after it must run all the same.
    Events->Command = "echo event >>ran; false";
    Events->StartImport = Events->StartExport = Events->ImportKnown = 1;
    SaveEvent();

    NextCommand();
    // Loading the events again on the same day must not run this one a second time; only the day
    // added below does. Then SinglePass puts one command in place of import and export, with a
    // single pack after it.
    Events->Load();
    NextCommand();
    Cfg->SinglePass = 1;
    Clock.Advance(24 * 3600 * OneSecond);
    NextCommand();
    EXPECT_EQ(Contents("ran"), "event\nimport\npack\nexport\npack\n"
                               "event\nsingle\npack\n");
    EXPECT_TRUE(Logged("Starting Event 1 - Mail\n"));
}

TEST_F(RunningLine, TheConsoleShowsTheQueueAndTheNextEvent)
{
    Daemon = false;
    RebuildOutboundQueue();
    EXPECT_EQ(ScreenRow(17), std::string(24, ' ') + "Nothing in outbound area");

    PutFile("outbound/03e70002.hut", "12345");
    Queue({"03e70003.clo", "03e70004.flo", "03e70005.flo"});
    // The s suffix keeps the zero byte in the string. The two bytes are a count of 3, low byte
    // first, and the file name ends in 1: the row shows 3 and 1, and 3 reaches MaxTry.
    PutFile("outbound/03e70005.$$1", "\x03\x00"s);
    for (int node = 6; node < 12; ++node)
        PutFile(Format("outbound/03e7%04x.ilo", node), "");
    Events->SendNormal = Events->Forced = 1;
    Events->MaxTry = 3;
    SaveEvent();
    Schedule.EventsTimer();

    EXPECT_EQ(ScreenText({13, 2, 17, 78}),
              (Strings{"Node               Try/Con  Type       Size     Status",
                       "2:999/2             0   0      H          5b    Hold",
                       "2:999/3             0   0    C            0b    Temporary Hold",
                       "2:999/4             0   0   N             0b",
                       "2:999/5             3   1   N             0b    Undialable (Attempts)"}));
    // Node rows run from 14 to 20, so 2:999/8 is the last of the ten queued nodes to fit.
    EXPECT_TRUE(ScreenRow(20).starts_with("  2:999/8 "));
    EXPECT_EQ(ScreenRow(21), "");
    EXPECT_TRUE(ScreenRow(22).starts_with("  Event 1 starts in "));
    EXPECT_EQ(ScreenRow(23), "  Flags for next event: B F N");
}

} // namespace
