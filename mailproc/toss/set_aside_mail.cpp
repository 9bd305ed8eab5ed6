#include "mailproc/toss/set_aside_mail.h"

#include "records/support/crc.h"
#include "records/support/path.h"
#include "records/support/record_file.h"
#include "records/support/text.h"

SetAsideMail::SetAsideMail(std::string_view directory) : Path(JoinPath(directory, "setaside.dat"))
{
    if (!Exists(Path) || !Open())
        return;
    for (const SETASIDE& entry : ParseRecords<SETASIDE>(Data.ReadAll().value_or("")))
        Known.insert({entry});
    // A part of an entry that a kill left counts as nothing, and is written over.
    Kept = Data.Size() / sizeof(SETASIDE) * sizeof(SETASIDE);
}

SetAsideMail::Key SetAsideMail::KeyOf(const MailRing& ring, uint32_t identity)
{
    const bool echo = ring.Of == MailRing::Kind::EchoMail;
    return {SETASIDE{static_cast<uint8_t>(ring.Of), {}, echo ? StringCrc32(ring.Tag) : 0, identity}};
}

bool SetAsideMail::Has(const MailRing& ring, uint32_t identity) const
{
    return !Known.empty() && Known.contains(KeyOf(ring, identity));
}

void SetAsideMail::Add(const MailRing& ring, uint32_t identity)
{
    const Key key = KeyOf(ring, identity);
    if (Known.insert(key).second)
        Pending.append(AsBytes(key.Entry));
}

bool SetAsideMail::Record(const MailRing& ring, uint32_t identity)
{
    const Key key = KeyOf(ring, identity);
    if (!Known.insert(key).second)
        return true;
    Recorded.push_back(key);
    return Open() && Data.AppendAt(Kept + (Recorded.size() - 1) * sizeof(SETASIDE), AsBytes(key.Entry));
}

bool SetAsideMail::Keep()
{
    if (Pending.empty() && Recorded.empty())
        return true;
    const uint64_t end = Kept + Recorded.size() * sizeof(SETASIDE);
    if (!Open() || !Data.AppendAt(end, Pending) || !Data.Sync())
        return false;
    Kept = end + Pending.size();
    Pending.clear();
    Recorded.clear();
    return true;
}

bool SetAsideMail::TakeBack()
{
    for (const Key& key : Recorded)
        Known.erase(key);
    Recorded.clear();
    return !Data || Data.Truncate(Kept);
}

bool SetAsideMail::Forget()
{
    Known.clear();
    Pending.clear();
    Recorded.clear();
    Data.Close();
    Kept = 0;
    return !Exists(Path) || RemoveFile(Path);
}

bool SetAsideMail::Open()
{
    return Data || Data.Open(Path, OpenMode::OpenOrCreate);
}
