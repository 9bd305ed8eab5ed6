/*
 * Tests writing and answering mail of three kinds: local, FidoNet and Internet. Keys or options
 * supply the receiver and the text, and Last reduces the newest stored mail to one line for
 * comparison. FidoNet mail goes into the e-mail base and the netmail base alike, so both are
 * looked at.
 */
#include "records/nodes/nodes.h"
#include "tests/unit/bbs/mail/mail_fixture.h"

namespace {

class WritingMail : public WithMail {
protected:
    std::string Write(MailKind kind, std::string_view keys, std::string_view options = {})
    {
        return Do(keys, [&] { EMail.Write(kind, options); });
    }

    // Answers the last mail of the e-mail base.
    std::string Reply(std::string_view keys = "\rSo.\r/SAVE\r")
    {
        // Reply answers the last mail read, so the newest is made that one. Afterwards the answer
        // itself is the newest: send another mail before calling this again.
        StoreLastRead(User, "EMail", Mail()->Highest());
        return DoMail(keys, &TEMail::Reply);
    }

    // The receiver, the two addresses and the text, less the serial of a MSGID.
    std::string Last(SpecialArea area = SpecialArea::EMail)
    {
        const auto base = Mail(area);
        if (!base->Read(base->Highest(), WholeLines))
            return "none";
        std::string text =
            Format("%s|%s>%s", base->To, ParseAddress(base->FromAddress).Text(), ParseAddress(base->ToAddress).Text());
        // The serial follows the last blank of the MSGID line and changes from mail to mail, so it
        // is cut off. The kludge mark goes as well, and an empty line leaves two bars together.
        for (const std::string& line : base->Text)
            text += "|" + WithoutControls(IsKludge(line, "MSGID") ? line.substr(0, line.rfind(' ')) : line);
        return text;
    }
};

TEST_F(WritingMail, LocalMailGoesToAKnownUser)
{
    // An unknown name is asked for again. Enter after the subject accepts private mail, as the
    // first check on the base below shows.
    const std::string shown = Write(MailKind::Local, "nobody\rBOB BAKER\rHi\r\rHello\r/SAVE\r");
    EXPECT_TRUE(Has(shown, "The user Nobody doesn't exists") && Has(shown, "E-MAIL MESSAGE #1 WRITTEN"));
    EXPECT_EQ(Last(), "Bob Baker|0:0/0>0:0/0|Hello");

    // The unknown /x is passed over, a quoted value may hold blanks and an apostrophe, and a quote
    // left open runs to the end, so the slash in A/B starts no option.
    Write(MailKind::Local, "n/SAVE\r", R"(/x /t="john o'neil-smith" /S="A/B)");
    const auto base = Mail();
    EXPECT_TRUE(base->ReadHeader(1) && base->Private && base->Local);
    EXPECT_TRUE(base->ReadHeader(2) && !base->Private);
    EXPECT_EQ(Format("%s|%s", base->To, base->Subject), "John O'neil-Smith|A/B");

    EXPECT_TRUE(Write(MailKind::Local, "\r\r").ends_with("Message aborted!\n"));
    EXPECT_EQ(Last(SpecialArea::NetMail), "none");
}

TEST_F(WritingMail, FidoNetMailIsAddressedAndCopiedToTheNetmailBase)
{
    // A listed node is accepted without a question; the unlisted ones below have to be confirmed
    // with "y".
    TNodes node(Cfg.NodelistPath);
    node.Address = "2:332/100";
    node.SystemName = "Far Board";
    ASSERT_TRUE(BuildPath(Cfg.NodelistPath) && node.Add());
    Cfg.Addresses.Add("3:30/3.4");

    // 332/100 is completed with zone 2. Another zone adds INTL, and the point in 1:10/1.2 adds
    // TOPT 2. Mail to zone 3 leaves from the address there, 3:30/3.4, whose point gives FMPT 4,
    // and needs no INTL.
    const std::pair<const char*, const char*> cases[] = {
        {"332/100\r\r", "Jo|2:240/5>2:332/100|MSGID: 2:240/5|PID: Vandrel/LINUX|Hello"},
        {"1:1/1\r\r1:10/1.2\ry",
         "Jo|2:240/5>1:10/1.2|INTL 1:10/1 2:240/5|TOPT 2|MSGID: 2:240/5|PID: Vandrel/LINUX|Hello"},
        {"3:30/1\ry", "Jo|3:30/3.4>3:30/1|FMPT 4|MSGID: 3:30/3.4|PID: Vandrel/LINUX|Hello"},
    };
    for (const auto& [address, stored] : cases) {
        // "2:1/1" is typed where a name belongs; it is refused, and "jo" follows.
        Write(MailKind::FidoNet, Format("2:1/1\rjo\r%sHi\r\rHello\r/SAVE\r", address));
        EXPECT_EQ(Last(), stored);
        EXPECT_EQ(Last(SpecialArea::NetMail), stored);
    }
    EXPECT_TRUE(Shows("2:332/100, Far Board"));
    EXPECT_TRUE(Write(MailKind::FidoNet, "jo\r1/1\rn\r\r").ends_with("Message aborted!\n"));
}

TEST_F(WritingMail, MailThatWillNotLeaveIsNotConfirmed)
{
    // The directory does not exist, so the copy fails after the mail has gone into the e-mail
    // base, where it stays.
    Cfg.NetMailPath = "missing/netmail";
    EXPECT_FALSE(Has(Write(MailKind::FidoNet, "jo\r1/1\ryHi\r\r/SAVE\r"), "CONFIRMED"));
    EXPECT_TRUE(Shows("could not be written to the netmail base") && Log.Has("!Can't write"));
    EXPECT_EQ(Mail()->Number(), 1u);

    Cfg.EMailStorage = StorageType::Newsgroup;
    EXPECT_FALSE(Has(Write(MailKind::Internet, "jo\rjo@far\rHi\r\r/SAVE\r"), "CONFIRMED"));
    EXPECT_TRUE(Log.Has("!Invalid e-mail storage type"));
}

TEST_F(WritingMail, AReplyGoesTheWayTheMailCameInEveryStorage)
{
    using enum StorageType;
    for (const StorageType storage : {Jam, Squish, StorageType::Msg, Adept, Hudson}) {
        SCOPED_TRACE(StorageName(storage));
        // A directory for each storage keeps the netmail base empty until the last reply, as the
        // check for "none" needs.
        UseStorage(storage);
        const auto sendFrom = [&](std::string_view address) {
            Send("Bob Baker", "Ann Smith", "Hi", [&](TMsgBase& mail) {
                mail.FromAddress = address;
                mail.ToAddress = address.empty() ? "" : "2:240/5";
            });
        };

        // Mail without an address and mail from this system's own address both count as local, so
        // the answers carry no address and stay out of the netmail base.
        for (const char* own : {"", "2:240/5"}) {
            sendFrom(own);
            // "Q1", Enter, "1" quotes the first line alone, marked with the sender's initials.
            EXPECT_TRUE(Has(Reply("\r/OK\rQ1\r1\rS"), "on this system"));
            EXPECT_EQ(Last(), "Bob Baker|0:0/0>0:0/0|BB>About Hi");
        }
        EXPECT_EQ(Last(SpecialArea::NetMail), "none");

        sendFrom("2:332/100.7@fidonet");
        Reply();
        // The point 7 is kept in the address, the domain is not.
        EXPECT_TRUE(Last(SpecialArea::NetMail).starts_with("Bob Baker|2:240/5>2:332/100.7|")) << Last();
    }
}

TEST_F(WritingMail, AnInternetAddressIsNeverCut)
{
    // The receiver field takes 35 characters. "jo@" and this host make 37, so the field gets the
    // first 35, and the text opens with the whole address on a To: line and an empty line. With 40
    // characters before the "@", the field keeps 34 of them and the "@", so it still reads as an
    // Internet address.
    const std::string local(40, 'j'), host = std::string(30, 'h') + ".org";
    const std::pair<std::string, std::string> cases[] = {
        {"Jo@far.org", "Jo@far.org|0:0/0>0:0/0|So."},
        {"jo@" + host, Format("jo@%.32s|0:0/0>0:0/0|To: jo@%s||So.", host, host)},
        {local + "@" + host, Format("%.34s@|0:0/0>0:0/0|To: %s@%s||So.", local, local, host)},
    };
    for (const auto& [address, stored] : cases) {
        Send("Jo", "Ann Smith", "Hi",
             [&](TMsgBase& mail) { mail.Text = {Format("%cFrom: Jo <%s>", KludgeMark, address)}; });
        Reply();
        EXPECT_EQ(Last(), stored);
    }
}

} // namespace
