/*
 * Sets up a small message board in the test's directory for the offline mail tests. Areas are real
 * message bases under msgs/, filled with Post and opened anew by Base, while the archiver is
 * replaced by shell commands that copy plain files. Tests can therefore inspect a packet in out/
 * or lay out a reply in in/ without a real compressor. Tag and TagOf work on the logged-in User,
 * whose current MsgTag entry they move.
 */
#pragma once

#include "bbs/offline/packet_directory.h"
#include "msgbase/open_base.h"
#include "records/areas/message_areas.h"
#include "records/config/packer.h"
#include "tests/unit/bbs/scripted_caller.h"

// A board with the areas SECRET, which is closed to Ann, CHAT and ECHO. Its compressor C copies a packet's files
// to out/, and unpacks any archive by copying what lies in in/.
class OfflineTest : public ScriptedCaller {
protected:
    static constexpr std::string_view Home = "home/ann/";

    struct Letter {
        std::string Subject = "Hello", From = "Bob", To = "All";
        TextLines Text = {"Text"};
        bool Private = false;
        MDATE Written = {5, 12, 1996, 13, 5, 8};
    };

    OfflineTest()
    {
        Cfg.Addresses.Add("2:999/1");
        for (const std::string_view directory : {Home, {"msgs"}, {"out"}, {"in"}})
            BuildPath(directory);
        // Ann has level 10, so 100 shuts her out. SECRET is added first and still takes up the
        // first place in the list of areas.
        AddArea("SECRET", [](MESSAGE& area) { area.Level = 100; });
        AddArea("CHAT");
        AddArea("ECHO", [](MESSAGE& area) {
            area.EchoMailKludges = 1;
            area.EchoTag = "FAR.ECHO";
        });
        // The && makes the command fail if the copy fails, and the archive itself only receives a
        // word, enough for a file to exist.
        AddPacker("C", "cp %2 out/ && echo archive >%1");
    }

    void AddPacker(std::string_view key, std::string_view packCommand)
    {
        TPacker packer;
        packer.Key = key;
        packer.Linux = 1;
        packer.PackCmd = packCommand;
        // The path is relative to a directory one level down, such as work/. -P keeps symbolic
        // links as links, which the reply tests rely on. With nothing in in/ the pattern matches
        // no file, cp fails, and so does the unpacking.
        packer.UnpackCmd = "cp -PR ../in/* . 2>/dev/null";
        EXPECT_TRUE(packer.Add());
    }

    void AddArea(std::string_view key, const std::function<void(MESSAGE&)>& change = {})
    {
        TMsgData area;
        area.Key = key;
        area.Display = Format("About %s", key);
        area.Path = Format("msgs/%s", key);
        if (change)
            change(area);
        EXPECT_TRUE(area.Add());
    }

    std::unique_ptr<TMsgBase> Base(std::string_view key)
    {
        TMsgData area;
        EXPECT_TRUE(area.Read(key));
        return OpenMsgBase(Cfg, area);
    }

    void Post(std::string_view key, const Letter& letter)
    {
        const auto base = Base(key);
        base->Subject = letter.Subject;
        base->From = letter.From;
        base->To = letter.To;
        base->Private = letter.Private;
        base->Written = letter.Written;
        EXPECT_TRUE(base->Add(letter.Text));
    }

    void Tag(const Strings& keys)
    {
        for (const std::string& key : keys) {
            // The key need not belong to an area, so a test can tag one that does not exist.
            User.MsgTag.ReadOrAdd(key);
            User.MsgTag.Tagged = 1;
            User.MsgTag.Update();
        }
    }

    // Without an entry the result is a default MSGTAG, so a test that expects zeros should make
    // sure that the tag exists.
    MSGTAG TagOf(std::string_view key) { return User.MsgTag.Read(key) ? User.MsgTag : MSGTAG(); }

    PacketDirectory WorkDir{"work"};
};

inline Strings LinesOf(const TextLines& text)
{
    return {text.begin(), text.end()};
}
