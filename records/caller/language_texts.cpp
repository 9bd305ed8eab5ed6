// The built-in English texts. A comment names a text's arguments, in their order. A question that is answered
// with yes or no ends without a mark, since one of the [Y,n] texts follows it.

#include "records/caller/language_texts.h"

// Display codes are macros so that they join the literals around them.
#define COLOR(attribute) "\x16\x01" attribute
#define QUESTION COLOR("\x0a") // light green: questions and headings
#define PROMPT COLOR("\x0b")   // light cyan: keys, and what asks for one
#define TROUBLE COLOR("\x0c")  // light red
#define AMOUNT COLOR("\x0d")   // light magenta: sizes and counts
#define VALUE COLOR("\x0e")    // yellow: names
#define NOTICE COLOR("\x0f")   // white: news, and rules
#define DETAIL COLOR("\x02")   // green
#define BODY COLOR("\x03")     // cyan: running text and labels
#define HIDDEN COLOR("\x05")   // magenta: control lines
#define PLAIN COLOR("\x07")    // grey
#define FIELD COLOR("\x1e")    // yellow on blue: input, and the values in a message header
#define FRAME COLOR("\x13")    // cyan on blue: the rest of that header
#define BAR COLOR("\x70")      // black on grey

#define CLEAR_SCREEN "\x0c"
#define CLEAR_TO_END "\x16\x07"
#define REPEAT "\x19" // the next character, as often as the byte behind it says
#define LINE "\xc4"
#define WIPE_LINE "\r" REPEAT " \x4f\r"

#define AREA_RULE NOTICE "===============  =====  " REPEAT "=\x37\n"
#define AREA_LINE PROMPT "%-15.15s  " DETAIL "%5lu  " BODY "%.55s\n"
#define AREA_KEYS_1                                                                                                    \
    QUESTION "Hit " PROMPT "CTRL-V " QUESTION "for next page, " PROMPT "CTRL-Y " QUESTION                              \
             "for previous page, or " PROMPT "X " QUESTION "to exit.\n"
#define AREA_KEYS_2                                                                                                    \
    QUESTION "To highlight an area, use your " PROMPT "arrow keys" QUESTION ", " PROMPT "RETURN " QUESTION "selects "  \
             "it."
#define FILE_RULE NOTICE " ============ ===== ======== " REPEAT "=\x32\n"
#define FILE_FACTS AMOUNT "%4luK " DETAIL "%2d/%02d/%02d " BODY "%.50s\n"
#define TAG_FACTS QUESTION "%3u. " VALUE "%-12s " DETAIL "(%02lu:%02lu, %lu bytes)\n"

// A text's number and its keyword.
#define NAMED(name) TextId::name, #name

namespace {

// clang-format off
constexpr BuiltInText Texts[] = {
    // The language itself
    {NAMED(LanguageName), "Default"},
    {NAMED(MenuName), ""},
    {NAMED(TextFiles), ""},
    {NAMED(MenuPath), ""},
    {NAMED(Yes), "YES"},
    {NAMED(No), "NO "},
    {NAMED(None), "None"},
    {NAMED(Male), ""},
    {NAMED(Female), ""},
    {NAMED(YesKey), "Y"},
    {NAMED(NoKey), "N"},
    {NAMED(HelpKey), "?"},
    {NAMED(MaleKey), "M"},
    {NAMED(FemaleKey), "F"},
    {NAMED(January), "January"},
    {NAMED(February), "February"},
    {NAMED(March), "March"},
    {NAMED(April), "April"},
    {NAMED(May), "May"},
    {NAMED(June), "June"},
    {NAMED(July), "July"},
    {NAMED(August), "August"},
    {NAMED(September), "September"},
    {NAMED(October), "October"},
    {NAMED(November), "November"},
    {NAMED(December), "December"},

    // Answers and pauses. Of the display codes, the pauses know only the colours.
    {NAMED(PressEnter), NOTICE "Press [Enter] to continue: "},
    {NAMED(DefYesNo), " [Y,n]? " VALUE},
    {NAMED(YesDefNo), " [y,N]? " VALUE},
    {NAMED(DefYesNoHelp), " [Y,n,?=help]? " VALUE},
    {NAMED(YesDefNoHelp), " [y,N,?=help]? " VALUE},
    {NAMED(YouSure), "\n" QUESTION "Are you sure"},
    {NAMED(MoreQuestion), NOTICE "More [Y,n,=]? " PLAIN},
    {NAMED(DeleteMoreQuestion), "\r                \r"},
    {NAMED(NonStop), "="},
    {NAMED(Quit), "N"},
    {NAMED(Continue), "Y"},

    // Logging in and off
    {NAMED(EnterName), "\n" QUESTION "What is your name? " FIELD},
    {NAMED(EnterNameOrNew), "\n" QUESTION "What is your name (NEW if you have none here)? " FIELD},
    {NAMED(UserFromCity), "\n" QUESTION "You are " VALUE "%s" QUESTION " from " VALUE "%s" QUESTION}, // name, city
    {NAMED(EnterPassword), "\n" QUESTION "Password: " FIELD},
    {NAMED(InvalidPassword), "\n" TROUBLE "That is not the right password.\n"},
    {NAMED(NameNotFound), "\n" NOTICE "There is no " VALUE "%s" NOTICE " among our callers yet.\n"}, // name
    {NAMED(ContinueAsNew), "\n" QUESTION "Do you want to register as a new caller"},
    {NAMED(MenuError), "\n" TROUBLE "That is not one of the choices.\n"},
    {NAMED(HaveTagged), "\n" NOTICE "You still have " AMOUNT "%u" NOTICE " file(s) tagged for download.\n"}, // count
    {NAMED(Disconnect), "\n" QUESTION "Do you want to disconnect"},

    // The questionnaire and the settings
    {NAMED(AskCity), "\n" QUESTION "Which city do you call from? " FIELD},
    {NAMED(AskCompanyName), "\n" QUESTION "What is your company's name? " FIELD},
    {NAMED(AskAddress), "\n" QUESTION "What is your street address? " FIELD},
    {NAMED(AskDayPhone), "\n" QUESTION "What is your phone number? " FIELD},
    {NAMED(AskAlias), "\n" QUESTION "Your real name, or an alias: " FIELD},
    {NAMED(AskSex), "\n" QUESTION "Are you " PROMPT "(M)" QUESTION "ale or " PROMPT "(F)" QUESTION "emale? " FIELD},
    {NAMED(AskBirthDate), "\n" QUESTION "When were you born (MM-DD-YYYY)? " FIELD},
    {NAMED(AskPassword), "\n" QUESTION "Choose a password: " FIELD},
    {NAMED(ReenterPassword), QUESTION "Type it once more: " FIELD},
    {TextId::PasswordsDiffer, "", "\n" TROUBLE "The two passwords are not the same.\n"},
    {NAMED(CurrentPassword), "\n" QUESTION "Your current password: " FIELD},
    {NAMED(WrongPassword), "\n" TROUBLE "That is not your password. Nothing was changed.\n"},
    // the greatest length
    {NAMED(WhyPassword), "\nA password is a single word (no spaces).\nIt must be 4 to %d letters (or numbers) long.\n\n"},
    {NAMED(AskAnsi), "\n" QUESTION "Does your terminal understand ANSI codes"},
    {NAMED(AskAvatar), "\n" QUESTION "Does your terminal understand AVATAR codes"},
    {NAMED(AskColor), "\n" QUESTION "Do you want to see colors"},
    {NAMED(AskFullScreen), "\n" QUESTION "Do you want to use the whole screen"},
    {NAMED(AskHotkey), "\n" QUESTION "Do you want to use hot keys"},
    {NAMED(AskIBMChars), "\n" QUESTION "Can your terminal show the IBM characters"},
    {NAMED(AskLines), "\n" QUESTION "How many lines has your screen (10 to 66)? " FIELD},
    {NAMED(AskPause), "\n" QUESTION "Do you want a pause after each page"},
    {NAMED(AskScreenClear), "\n" QUESTION "Does a form feed clear your screen"},
    {NAMED(AskMailCheck), "\n" QUESTION "Do you want to hear of new mail when you call"},
    {NAMED(AskFileCheck), "\n" QUESTION "Do you want to hear of new files when you call"},

    // Who is online
    {NAMED(OnlineTitle), "\n" NOTICE "Now online at " VALUE "%s\n\n"}, // system name
    {NAMED(OnlineHeader), QUESTION "Name                      Line   Speed  Doing              From\n"
                          NOTICE "========================  ====  ======  =================  ====================\n"},
    // name, line, speed, status, location
    {NAMED(OnlineEntry), VALUE "%-24.24s  " AMOUNT "%4u  " DETAIL "%6lu  " PROMPT "%-17.17s  " BODY "%.20s\n"},

    // Message areas. A list begins on the fourth row, and its last text stays on the last row.
    {NAMED(MessageAreaRequest), "\n" PROMPT "Message area (a name, a word to look for, or ? for a list): " FIELD},
    {NAMED(ConferenceNotAvailable), "\n" TROUBLE "There is no such message area.\n"},
    {NAMED(MessageAreaHeader), "\n" QUESTION "Message area      Msgs  Description\n" AREA_RULE},
    {NAMED(MessageAreaList), AREA_LINE}, // key, messages, description
    {NAMED(MessageAreaSeparator), AREA_RULE},
    {NAMED(MessageAreaDescription1), AREA_KEYS_1},
    {NAMED(MessageAreaDescription2), AREA_KEYS_2},
    {NAMED(MessageAreaCursor), BAR "%-15.15s" VALUE},  // key
    {NAMED(MessageAreaKey), PROMPT "%-15.15s" VALUE},  // key
    {NAMED(ForumName), QUESTION "FORUM: %s\n"},        // key
    {NAMED(ForumOperator), QUESTION "Forum-Op: %s\n"}, // name
    {NAMED(ForumTopic), QUESTION "Forum Topic: %s\n\n"}, // description

    // Reading. A colon follows the question where to start.
    {NAMED(StartWithMessage), "\n" PROMPT "Start at (F)irst, (L)ast or a number, ? for help"},
    {NAMED(NewMessages), ", RETURN for new"},
    {NAMED(ReadMenu), "\n" PROMPT "(R)eply, (E)mail reply, (P)revious, (N)ext or e(X)it: "},
    {NAMED(EndReadMenu), "\n" PROMPT "(P)revious message, (R)e-Read last message or e(X)it: "},
    {NAMED(EndOfMessages), "\n" NOTICE "There are no more messages.\n"},
    {NAMED(NextMessage), "N"},
    {NAMED(ExitReadMessage), "X"},
    {NAMED(RereadMessage), "R"},
    {NAMED(PreviousMessage), "P"},
    {NAMED(ReplyMessage), "R"},
    {NAMED(EMailReplyMessage), "E"},

    // The full-screen message header. Its first line fills the row, and so needs no line feed.
    // title, and as a character 77 less its length
    {NAMED(MessageHdr), PLAIN CLEAR_SCREEN FRAME LINE FIELD " %s " FRAME REPEAT LINE "%c"},
    {NAMED(MessageFlags), FRAME " Message: " FIELD "%-28s %s" CLEAR_TO_END "\n"}, // number text, flag words
    // name, address, date
    {NAMED(MessageFrom), FRAME " From:    " FIELD "%-28.28s " FRAME "%-22.22s %.17s" CLEAR_TO_END "\n"},
    {NAMED(MessageTo), FRAME " To:      " FIELD "%-28.28s " FRAME "%-22.22s %.17s" CLEAR_TO_END "\n"},
    {NAMED(MessageSubject), FRAME " Subject: " FIELD "%.69s" CLEAR_TO_END "\n"}, // subject
    {NAMED(MessageFile), FRAME " File(s): " FIELD "%.69s" CLEAR_TO_END "\n"},    // subject
    // position, count, and the positions of the message replied to and of the reply
    {NAMED(MessageNumber), "%lu of %lu"},
    {NAMED(MessageNumber1), "%lu of %lu -%lu"},
    {NAMED(MessageNumber2), "%lu of %lu +%lu"},
    {NAMED(MessageNumber3), "%lu of %lu -%lu +%lu"},
    {NAMED(MessageDate), "%D %C %Z %H:%M"}, // a date template, not a format
    {NAMED(MessageFlagRcv), "Rcv "},
    {NAMED(MessageFlagSnt), "Snt "},
    {NAMED(MessageFlagPvt), "Pvt "},
    {NAMED(MessageFlagCra), "Cra "},
    {NAMED(MessageFlagKS), "K/s "},
    {NAMED(MessageFlagLoc), "Loc "},
    {NAMED(MessageFlagHld), "Hld "},
    {NAMED(MessageFlagAtt), "Att "},
    {NAMED(MessageFlagFrq), "Frq "},
    {NAMED(MessageFlagTrs), "Trs "},

    // The header of a message that a search found, four lines high
    {NAMED(ReaderFrom), BODY "From:    " VALUE "%-36.36s " NOTICE "%-.33s\n"},           // name, flag words
    {NAMED(ReaderTo), BODY "To:      " VALUE "%-36.36s " QUESTION "Msg #%lu, %-.23s\n"}, // name, position, date
    {NAMED(ReaderSubject), BODY "Subject: " VALUE "%-.70s\n\n"},                         // subject
    {NAMED(ReaderFile), BODY "File(s): " VALUE "%-.70s\n\n"},                            // subject

    // One line of a message, and the positions of its neighbours in a thread
    {NAMED(MessageText), BODY "%s\n"},
    {NAMED(MessageQuote), VALUE "%s\n"},
    {NAMED(MessageKludge), HIDDEN "%s\n"},
    {NAMED(MessageOrigin), DETAIL "%s\n"},
    {NAMED(MessageIsReply), "\n" NOTICE "*** This is a reply to #%lu.\n"},
    {NAMED(MessageSeeAlso), "\n" NOTICE "*** See also #%lu.\n"},
    {NAMED(MessageIsBoth), "\n" NOTICE "*** This is a reply to #%lu.  *** See also #%lu.\n"},

    // File areas, laid out like the message areas
    {NAMED(FileAreaRequest), "\n" PROMPT "File area (a name, a word to look for, or ? for a list): " FIELD},
    {NAMED(FileAreaNotAvailable), "\n" TROUBLE "There is no such file area.\n"},
    {NAMED(FileAreaHeader), "\n" QUESTION "File area        Files  Description\n" AREA_RULE},
    {NAMED(FileAreaList), AREA_LINE}, // key, files, description
    {NAMED(FileAreaSeparator), AREA_RULE},
    {NAMED(FileAreaDescription1), AREA_KEYS_1},
    {NAMED(FileAreaDescription2), AREA_KEYS_2},
    {NAMED(FileAreaCursor), BAR "%-15.15s" VALUE}, // key
    {NAMED(FileAreaKey), PROMPT "%-15.15s" VALUE}, // key

    // File lists. They begin on the third row, with the name in the second column.
    {NAMED(FileListHeader), QUESTION " File name     Size     Date Description\n" FILE_RULE},
    // name, kilobytes, day, month, year, first line of the description
    {NAMED(FileListNormal), VALUE " %-12.12s " FILE_FACTS},
    {NAMED(FileListTagged), VALUE "*%-12.12s*" FILE_FACTS},
    {NAMED(FileListComment), BODY "                             %.50s\n"}, // a further line of it
    {NAMED(FileListSeparator), FILE_RULE},
    {NAMED(FileListDescription1), QUESTION "Move with the " PROMPT "arrow keys" QUESTION ", " PROMPT "CTRL-V " QUESTION
                                  "for next page, " PROMPT "CTRL-Y " QUESTION "for previous page.\n"},
    {NAMED(FileListDescription2), PROMPT "RETURN " QUESTION "shows details, " PROMPT "SPACE " QUESTION "tags, "
                                  PROMPT "CTRL-D " QUESTION "downloads, " PROMPT "X " QUESTION "exits."},
    {NAMED(FileListNoFilesFound), "\n" NOTICE "No files were found.\n"},
    {NAMED(FileListMoreQuestion), NOTICE "More [Y,n,t,=]? " PLAIN},
    {NAMED(FileListDeleteMoreQuestion), "\r                  \r"},
    {NAMED(FileListTagKey), "T"},
    {NAMED(FileTagListed), WIPE_LINE PROMPT "File(s) to tag (#%u): " VALUE},     // tag number
    {NAMED(FileListTagConfirm), WIPE_LINE TAG_FACTS},                            // tag number, name, minutes, seconds, size
    {NAMED(FileListNotFound), WIPE_LINE TROUBLE "There is no file named %s.\n"}, // name

    // Single files
    {NAMED(DisplayWhichFile), "\n" PROMPT "File to show: " FIELD},
    {NAMED(FileDescription), "\n" QUESTION "Describe the file: " FIELD},
    {NAMED(FileNameToDelete), "\n" PROMPT "File to remove from this area: " FIELD},
    {NAMED(FileDeleted), "\n" VALUE "%s" NOTICE " was removed.\n"},               // name
    {NAMED(NoFileHere), TROUBLE "There is no file named %s here.\n"},             // name
    {NAMED(FileNotFound), TROUBLE "There is no file named %s.\n"},                // name
    {NAMED(FileNotFoundInArea), "\n" TROUBLE "That file is not in this area.\n"},

    // Tags
    {NAMED(FileToTag), "\n" PROMPT "File(s) to tag (#%u), or RETURN when done: " FIELD}, // tag number
    {NAMED(FileTagConfirm), TAG_FACTS}, // tag number, name, minutes, seconds, size
    {NAMED(FileNoTagged), "\n" NOTICE "You have no files tagged.\n"},
    {NAMED(FileTaggedHeader), "\n" QUESTION "  #  File name     Area               Time       Bytes\n"
                              NOTICE "===  ============  ===============  ======  ==========\n"},
    // tag number, name, area, minutes, seconds, size
    {NAMED(FileTaggedList), QUESTION "%3u  " VALUE "%-12s  " PROMPT "%-15.15s   " DETAIL "%02lu:%02lu  " AMOUNT "%10lu\n"},
    // bytes, minutes, seconds
    {NAMED(FileTaggedTotal), "\n" NOTICE "In all " AMOUNT "%lu" NOTICE " bytes, which take about " AMOUNT "%02lu:%02lu" NOTICE ".\n"},
    {NAMED(FileToDetag), "\n" PROMPT "Tag to remove (1 to %u, or A for all): " FIELD}, // count
    {NAMED(FileDetagged), VALUE "%s" NOTICE " is no longer tagged.\n"},                // name
    {NAMED(FileTagEmpty), "\n" NOTICE "Your list of tagged files is now empty.\n"},

    // Downloads
    {NAMED(FileTaggedWarning), "\n" QUESTION "Do you want to download your " AMOUNT "%u" QUESTION " tagged file(s)"}, // count
    {NAMED(FileDownloadName), "\n" PROMPT "File(s) to download (#%u), or RETURN when done: " FIELD}, // tag number
    {NAMED(DownloadFileName), TAG_FACTS}, // tag number, name, minutes, seconds, size
    {NAMED(FileNoTimeWarning), "\n" TROUBLE "You do not have enough time left for this download.\n"},
    {NAMED(FileBytesWarning), "\n" TROUBLE "This download would exceed your limit for today.\n"},
    {NAMED(FileProtocolList), "  " PROMPT "%s ... " VALUE "%s\n"}, // key, name
    // protocol, name
    {NAMED(FileBeginDownload), "\n" NOTICE "Start your " VALUE "%s" NOTICE " download of " VALUE "%s" NOTICE " now.\n" PLAIN},
    {NAMED(FileBeginDownload2), "\n" NOTICE "Start your " VALUE "%s" NOTICE " download now.\n" PLAIN}, // protocol
    {NAMED(FileDownloadComplete), "\n" NOTICE "The download is complete.\n"},
    {NAMED(FileDownloadError), "\n" TROUBLE "The download did not succeed.\n"},
    {NAMED(FileBuildList), "\n" NOTICE "Please wait while the list of files is made."},
};
// clang-format on

static_assert(std::size(Texts) == LastTextId);

} // namespace

std::span<const BuiltInText> BuiltInTexts()
{
    return Texts;
}
