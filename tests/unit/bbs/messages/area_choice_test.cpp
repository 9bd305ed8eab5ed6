/*
 * Tests how a caller changes message areas: by a typed name, by neighbours, from a list or a
 * picker, and among the areas with new messages. The fixture stores five areas that differ in
 * storage and access, and Select runs one choice with the keys it needs. The open area passes from
 * call to call through Area, so the steps of a test depend on their order.
 */
#include "bbs/areas/area_prompt.h"
#include "tests/unit/bbs/messages/area_fixture.h"

namespace {

// Of MAIN, HIGH, NEWS, DENIED and LAST, Ann may read every other one.
class ChoosingAreas : public InArea {
protected:
    ChoosingAreas()
    {
        User.Flags = 4;
        AddArea("HIGH", [](MESSAGE& area) { area.Level = 11; });
        AddArea("NEWS", [](MESSAGE& area) { area.Newsgroup = "alt.Cooking"; });
        AddArea("DENIED", [](MESSAGE& area) { area.DenyFlags = 4; });
        AddArea("LAST", [](MESSAGE& area) { area.Storage = StorageType::PassThrough; });
    }

    std::string Select(std::string_view argument, std::string_view keys = {})
    {
        return Do(keys, [&] { Area.SelectArea(argument); });
    }
};

// Each step starts in the area where the one before ended. From MAIN, "]" passes over HIGH to
// NEWS, and the next one passes over DENIED to LAST. With no neighbour on that side the prompt
// asks for keys, and an empty line there keeps the area.
TEST_F(ChoosingAreas, ThePromptTakesKeysAndNeighbours)
{
    const struct {
        std::string_view Argument, Keys, Opened;
    } steps[] = {
        {"[", "\r", "MAIN"},      {"]", "", "NEWS"},      {"", "]\r", "LAST"},     {"]", "main\r", "MAIN"},
        {"", "high\r\r", "MAIN"}, {"denied", "", "MAIN"}, {"?", "Last\r", "LAST"}, {"[", "", "NEWS"},
    };
    for (const auto& step : steps) {
        Select(step.Argument, step.Keys);
        EXPECT_EQ(Area.Data.Key.View(), step.Opened) << step.Argument << step.Keys;
    }
    EXPECT_EQ(StoredUser("Ann Smith").LastMsgArea.View(), "NEWS");
    EXPECT_TRUE(Log.Has(":Message Area: NEWS - All about news"));
    EXPECT_FALSE(Shows("HIGH") || Shows("DENIED"));
}

TEST_F(ChoosingAreas, AWordFindsAreasByAnyOfTheirNames)
{
    const std::string shown = Select("COOK");
    EXPECT_TRUE(Has(shown, "NEWS") && !Has(shown, "MAIN")) << shown;
    EXPECT_TRUE(Has(Select("high"), "no such message area"));
}

TEST_F(ChoosingAreas, AnAreaThatIsClosedGivesWayToTheFirstOpenOne)
{
    Area.OpenArea("NEWS");
    Area.OpenArea("DENIED");
    EXPECT_EQ(Area.Data.Key.View(), "MAIN");

    // Ann lacks flag 1, so now no area is open to her. The MAIN that is loaded stays, while an
    // object that had none keeps an empty key.
    for (const auto key : {"MAIN", "NEWS", "LAST"})
        AmendArea(key, [](MESSAGE& area) { area.Flags = 1; });
    Area.OpenArea("HIGH");
    EXPECT_EQ(Area.Data.Key.View(), "MAIN");

    TMessage nowhere(Context());
    nowhere.OpenArea("MAIN");
    EXPECT_TRUE(nowhere.Data.Key.empty());
}

TEST_F(ChoosingAreas, WithoutABaseTheCommandsDoNothing)
{
    Area.OpenArea("LAST");
    for (const auto command :
         {&TMessage::ReadMessages, &TMessage::ReadNext, &TMessage::ReadReply, &TMessage::ReadNonStop,
          &TMessage::DisplayCurrent, &TMessage::BriefList, &TMessage::TitleList, &TMessage::Write, &TMessage::Reply,
          &TMessage::Delete, &TMessage::Unreceive})
        EXPECT_EQ(Do("", command), "");
}

TEST_F(ChoosingAreas, TheLongListRepeatsItsHeaderAndCanBeStopped)
{
    for (int index = 10; index < 60; ++index)
        AddArea(Format("A%d", index));
    Terminal.MoreOn = true;
    // y goes on after the first page, n stops at the second, and the return keeps the area. By
    // then MAIN, NEWS, LAST and A10 to A46 were listed, 40 in all.
    const std::string shown = Select("?", "yn\r");
    EXPECT_TRUE(Has(shown.substr(shown.find("More")), "Description"));
    EXPECT_TRUE(Has(shown, "A46") && !Has(shown, "A47")) << shown;
}

TEST_F(ChoosingAreas, ThePickerOpensOnTheCurrentArea)
{
    for (int index = 10; index < 50; ++index)
        AddArea(Format("A%d", index));
    User.FullScreenLists = 1;
    Area.OpenArea("A30");

    EXPECT_FALSE(Has(Select("?", "\x1b[B\r"), "MAIN"));
    EXPECT_EQ(Area.Data.Key.View(), "A31");
    // A31 doesn't match, so the bar starts on the first match, A40.
    Select("a4", "\r");
    EXPECT_EQ(Area.Data.Key.View(), "A40");
}

TEST_F(ChoosingAreas, OnlyAreasThatHaveGrownAreOfferedAsNew)
{
    for (const auto key : {"MAIN", "NEWS"}) {
        Post("one", {}, key);
        Post("two", {}, key);
        Area.OpenArea(key);
    }
    // NEWS was opened last, so this moves its pointer to 2 and leaves nothing new there, while
    // MAIN is put back to 1 of 2.
    Do("", [&] { Area.Read(2); });
    StoreLastRead(User, "MAIN", 1);

    Terminal.Ansi = false;
    const std::string shown = Do("\r", [&] { Area.SelectNewArea("?"); });
    EXPECT_TRUE(Has(shown, "MAIN") && !Has(shown, "NEWS")) << shown;

    Terminal.Ansi = true;
    Do("?\r\r", [&] { Area.SelectNewArea("]"); });
    EXPECT_EQ(Area.Data.Key.View(), "MAIN");
    EXPECT_EQ(SubjectsIn(Do("", &TMessage::DisplayCurrent)), "one");

    // A name opens an area even when nothing in it is new.
    Do("", [&] { Area.SelectNewArea("last"); });
    EXPECT_EQ(Area.Data.Key.View(), "LAST");
}

} // namespace
