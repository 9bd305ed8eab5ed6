/*
 * Checks the record of mail that was set aside, both in the object and in setaside.dat. Record
 * writes an entry at once, while what Add, Stored and Removed change reaches the file with Keep;
 * TakeBack drops what was recorded since the last Keep. The tests build a second object to read
 * what the file really holds, as a later run would.
 */
#include "mailproc/toss/set_aside_mail.h"
#include "records/support/path.h"
#include "tests/support/fixtures.h"

namespace {

const MailRing A = MailRing::Echo("a");
// Two keys that differ are enough here; no packet stands behind them.
constexpr PacketKey First{1, 100}, Second{2, 200};

} // namespace

TEST(SetAsideMail, KeepsWhatCameAndTakesBackWhatMayNotHaveGone)
{
    SetAsideMail mail("");
    mail.Add(A, 1);
    // Recorded under "A" and found under "a" below: the case of a tag does not count.
    ASSERT_TRUE(mail.Record(First, MailRing::Echo("A"), 2));
    EXPECT_TRUE(mail.Has(A, 1) && mail.Has(A, 2) && !mail.Has(MailRing::Echo("B"), 1));
    // Netmail is no area's, whatever the tag.
    EXPECT_FALSE(mail.Has(MailRing::NetMail(), 1) || mail.Has(MailRing::Echo(""), 1));
    EXPECT_TRUE(SetAsideMail("").Has(A, 2)) << "recorded at once";
    EXPECT_FALSE(SetAsideMail("").Has(A, 1)) << "added only at Keep";

    ASSERT_TRUE(mail.Keep());
    ASSERT_TRUE(mail.Record(First, A, 3));
    // Goes back to the last Keep, so message 3 is lost while 1 and 2 stay.
    ASSERT_TRUE(mail.TakeBack());
    EXPECT_FALSE(SetAsideMail("").Has(A, 3));
    mail.Add(A, 4);
    mail.Add(Second, MailRing::NetMail(), 4);
    ASSERT_TRUE(mail.Keep());
    const SetAsideMail later("");
    EXPECT_TRUE(later.Has(A, 1) && later.Has(A, 2) && later.Has(A, 4) && later.Has(MailRing::NetMail(), 4));
    EXPECT_FALSE(later.Has(A, 3) || mail.Has(A, 3) || later.Has(MailRing::NetMail(), 1));

    // A kill in the middle of an entry leaves a part of it, which counts for nothing and is written over.
    {
        File file("setaside.dat", OpenMode::Update);
        // Three bytes are less than an entry. The next Record must overwrite them; written behind
        // them, it would be out of step for each later reader.
        ASSERT_TRUE(file.WriteAt(file.Size(), "xyz"));
    }
    SetAsideMail afterKill("");
    ASSERT_TRUE(afterKill.Record({}, A, 5));
    EXPECT_TRUE(SetAsideMail("").Has(A, 5) && SetAsideMail("").Has(A, 4));

    EXPECT_TRUE(afterKill.Forget());
    EXPECT_FALSE(Exists("setaside.dat"));
}

TEST(SetAsideMail, APacketThatIsStoredInFullTakesItsMailAlongAndIsKnownUntilItIsRemoved)
{
    SetAsideMail mail("");
    ASSERT_TRUE(mail.Record(First, A, 1));
    mail.Add(Second, A, 2);
    mail.Add(A, 3);
    ASSERT_TRUE(mail.Keep());

    // The packet's own mail leaves the record, and the key is remembered in its place. Mail of the
    // second packet, or of none, is untouched.
    mail.Stored(First);
    ASSERT_TRUE(mail.Keep());
    const SetAsideMail later("");
    EXPECT_FALSE(later.Has(A, 1));
    EXPECT_TRUE(later.Has(A, 2) && later.Has(A, 3));
    EXPECT_TRUE(later.WasStored(First) && mail.WasStored(First));
    EXPECT_FALSE(later.WasStored(Second) || later.WasStored({1, 101}));

    // Forgetting a key must not bring back or drop mail: message 3, which was added without a
    // packet, is the one entry left.
    mail.Removed(First);
    mail.Stored(Second);
    ASSERT_TRUE(mail.Keep());
    mail.Removed(Second);
    EXPECT_FALSE(mail.WasStored(First) || mail.WasStored(Second));
    ASSERT_TRUE(mail.Keep());
    EXPECT_EQ(Contents("setaside.dat").size(), sizeof(SETASIDE)) << "only the mail whose packet is not known";

    // Starts from that one entry and takes a packet through its whole life, recorded, stored and
    // removed, which must leave no trace in the size of the file.
    SetAsideMail none("");
    ASSERT_TRUE(none.Record(First, A, 4));
    none.Stored(First);
    ASSERT_TRUE(none.Keep());
    none.Removed(First);
    ASSERT_TRUE(none.Keep());
    EXPECT_EQ(Contents("setaside.dat").size(), sizeof(SETASIDE));
}

TEST(SetAsideMail, APacketIsKnownByItsBytes)
{
    // Three megabytes each, alike up to a last extra byte, so the key has to cover the whole file.
    PutFile("one.pkt", std::string(3 << 20, 'x'));
    PutFile("two.pkt", std::string(3 << 20, 'x') + "y");
    const auto one = PacketKey::Of("one.pkt"), two = PacketKey::Of("two.pkt");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->Size, 3u << 20);
    EXPECT_NE(one, two);
    // The name has no part in the key, so a renamed packet is still known.
    ASSERT_TRUE(RenameFile("one.pkt", "bad_pkt.001"));
    EXPECT_EQ(PacketKey::Of("bad_pkt.001"), one);
    EXPECT_FALSE(PacketKey::Of("missing.pkt"));
}
