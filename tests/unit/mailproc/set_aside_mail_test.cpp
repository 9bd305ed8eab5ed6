#include "mailproc/toss/set_aside_mail.h"
#include "records/support/path.h"
#include "tests/support/fixtures.h"

namespace {

const MailRing A = MailRing::Echo("a");

} // namespace

TEST(SetAsideMail, KeepsWhatCameAndTakesBackWhatMayNotHaveGone)
{
    SetAsideMail mail("");
    mail.Add(A, 1);
    ASSERT_TRUE(mail.Record(MailRing::Echo("A"), 2));
    EXPECT_TRUE(mail.Has(A, 1) && mail.Has(A, 2) && !mail.Has(MailRing::Echo("B"), 1));
    // Netmail is no area's, whatever the tag.
    EXPECT_FALSE(mail.Has(MailRing::NetMail(), 1) || mail.Has(MailRing::Echo(""), 1));
    EXPECT_TRUE(SetAsideMail("").Has(A, 2)) << "recorded at once";
    EXPECT_FALSE(SetAsideMail("").Has(A, 1)) << "added only at Keep";

    ASSERT_TRUE(mail.Keep());
    ASSERT_TRUE(mail.Record(A, 3));
    ASSERT_TRUE(mail.TakeBack());
    EXPECT_FALSE(SetAsideMail("").Has(A, 3));
    mail.Add(A, 4);
    mail.Add(MailRing::NetMail(), 4);
    ASSERT_TRUE(mail.Keep());
    const SetAsideMail later("");
    EXPECT_TRUE(later.Has(A, 1) && later.Has(A, 2) && later.Has(A, 4) && later.Has(MailRing::NetMail(), 4));
    EXPECT_FALSE(later.Has(A, 3) || mail.Has(A, 3) || later.Has(MailRing::NetMail(), 1));

    // A kill in the middle of an entry leaves a part of it, which counts for nothing and is written over.
    {
        File file("setaside.dat", OpenMode::Update);
        ASSERT_TRUE(file.WriteAt(file.Size(), "xyz"));
    }
    SetAsideMail afterKill("");
    ASSERT_TRUE(afterKill.Record(A, 5));
    EXPECT_TRUE(SetAsideMail("").Has(A, 5) && SetAsideMail("").Has(A, 4));

    EXPECT_TRUE(afterKill.Forget());
    EXPECT_FALSE(Exists("setaside.dat"));
}
