/*
 * Sets up message areas and runs commands in them as a caller would. Areas and messages are
 * written to storage and not into Area, so a test can change them while Area has them open. Do
 * joins the two sides: it feeds the keys, runs the command and returns the plain text sent
 * meanwhile.
 */
#include "tests/unit/bbs/messages/area_fixture.h"

InArea::InArea()
{
    Terminal.MoreOn = false;
    Terminal.TimeLimit = 600;
    AddArea("MAIN");
    Area.OpenArea("MAIN");
}

void InArea::AddArea(std::string_view key, const AreaEdit& change)
{
    TMsgData area(Cfg.SystemDirectory());
    area.Key = key;
    area.Display = Format("All about %s", strlwr(key));
    area.Storage = StorageType::Jam;
    area.Path = strlwr(key);
    if (change)
        change(area);
    // Must come after the change, which may have picked this storage; its path is a directory that
    // has to be there.
    if (area.Storage == StorageType::Msg)
        BuildPath(area.Path.Str() + "/");
    EXPECT_TRUE(area.Add());
}

void InArea::AmendArea(std::string_view key, const AreaEdit& change)
{
    TMsgData area(Cfg.SystemDirectory());
    EXPECT_TRUE(area.Read(key) && area.Amend(change));
}

MESSAGE InArea::StoredArea(std::string_view key)
{
    TMsgData area(Cfg.SystemDirectory());
    area.Read(key);
    return area;
}

void InArea::Post(std::string_view subject, const std::function<void(TMsgBase&)>& change, std::string_view key)
{
    const auto base = Base(key);
    base->New();
    base->From = "Bob";
    base->To = "All";
    base->Subject = subject;
    base->Written = base->Arrived = MDATE::Current();
    base->Text = {Format("About %s", subject)};
    if (change)
        change(*base);
    EXPECT_TRUE(base->Add());
}

void InArea::PostSecret(std::string_view key)
{
    const auto toCarol = [](TMsgBase& message) {
        message.To = "Carol";
        message.Private = true;
    };
    Post("hush", toCarol, key);
}

std::string InArea::Do(std::string_view keys, const std::function<void()>& command)
{
    // Sends what earlier calls left in the buffer, so that it isn't taken for output of this
    // command.
    Line.UnbufferBytes();
    const size_t before = Line.Sent.size();
    Line.Feed(keys);
    command();
    Line.UnbufferBytes();

    const std::string shown = PlainText(std::string_view(Line.Sent).substr(before));
    // A command that asks for more than the keys ends the session, and one that asks for less
    // leaves a key waiting. Both fail the test.
    EXPECT_FALSE(Terminal.AbortSession()) << "too few keys for\n" << shown;
    EXPECT_FALSE(Terminal.KBHit()) << "too many keys for\n" << shown;
    return shown;
}

std::string InArea::Do(std::string_view keys, void (TMessage::*command)())
{
    return Do(keys, [&] { (Area.*command)(); });
}

std::string InArea::Search(std::string_view keys, TInquire::Kind kind)
{
    return Do(keys, [&] { TInquire(Context(), Area.Data, kind).Query(); });
}

std::string SubjectsIn(std::string_view shown)
{
    constexpr std::string_view Label = "Subject: ";
    std::string subjects;
    for (const std::string_view line : SplitLines(shown)) {
        if (const size_t at = line.find(Label); at != std::string_view::npos)
            subjects += Format(" %s", line.substr(at + Label.size()));
    }
    // Each subject was added with a blank before it, so " one four" becomes "one four".
    return std::string(Trim(subjects));
}
