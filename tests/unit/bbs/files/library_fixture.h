/*
 * Builds a small file library on disk and runs single TLibrary commands against it. Each Run gets
 * a new line and terminal, while User, Cfg, Log and Area belong to the fixture, so tags, counters
 * and the chosen area carry over from one command to the next. Areas must exist before ChangeArea
 * can amend them, and files are stored under the lower-case paths that AddArea gives the areas.
 */
#pragma once

#include "bbs/files/library.h"
#include "records/caller/limit_classes.h"
#include "records/support/text.h"
#include "tests/unit/bbs/scripted_caller.h"

// Ann Smith in the area OPEN. She may read OTHER too, but not CLOSED.
class LibraryTest : public ScriptedCaller {
protected:
    LibraryTest()
    {
        Cfg.HomePath = "home/";
        AddArea("OPEN");
        AddArea("CLOSED", [](FILES& area) { area.Level = 11; });
        AddArea("OTHER");
        Area.Read("OPEN");
    }

    void AddArea(std::string_view key, const std::function<void(FILES&)>& change = {})
    {
        TFileData area(Cfg.SystemDirectory());
        area.Key = key;
        area.Display = key;
        area.DownloadPath = area.UploadPath = strlwr(key) + '/';
        if (change)
            change(area);
        EXPECT_TRUE(area.Add());
    }

    void ChangeArea(std::string_view key, const std::function<void(FILES&)>& change)
    {
        TFileData area(Cfg.SystemDirectory());
        EXPECT_TRUE(area.Read(key) && area.Amend(change));
        // Area holds its own copy of a record, so it is read again in case the amended area is the
        // current one.
        Area.Read(Area.Key.Str());
    }

    // As an upload leaves it: without a path, and on disk in lower case.
    void AddFile(std::string_view area, std::string_view name, std::string_view contents = "text",
                 const TCollection<std::string>& description = {})
    {
        FileEntry file;
        file.SetFile(name, {}, {.Size = contents.size(), .Modified = Noon});
        file.Area = area;
        file.Description = description;
        PutFile(strlwr(JoinPath(area, name)), contents);
        EXPECT_TRUE(TFileBase(Cfg.SystemDirectory(), area).Add(file));
    }

    FileEntry Stored(std::string_view area, std::string_view name)
    {
        // Returning the base as a FileEntry keeps only the entry it has read. After a removal its
        // Name is empty.
        TFileBase base(Cfg.SystemDirectory(), area);
        base.Read(name);
        return base;
    }

    void AddPersonalFile(std::string_view name)
    {
        FILETAG tag;
        tag.Library = PersonalLibrary;
        tag.Name = name;
        tag.Path = JoinPath("home/ann", name);
        // This makes the file disappear from disk once it is sent or its tag is deleted.
        tag.DeleteAfter = 1;
        PutFile(tag.Path, "for Ann");
        User.FileTag.Add(tag);
    }

    void AllowKilobytes(uint32_t kilobytes)
    {
        TLimits limits(Cfg.SystemDirectory());
        // The same key goes into the caller and the record, which is what ties her to this limit.
        limits.Key = User.LimitClass = "CLASS";
        limits.DownloadLimit = kilobytes;
        EXPECT_TRUE(limits.Add());
    }

    static Strings Tags(const TUser& user)
    {
        Strings tags;
        for (const FILETAG& tag : user.FileTag.Entries())
            tags.push_back(JoinPath(tag.Library, tag.Name));
        return tags;
    }

    // Has the caller type these keys for one command, and returns what that showed.
    std::string Run(const std::function<void(TLibrary&)>& command, std::string_view keys)
    {
        MemoryChannel line;
        // The line drops behind the last key, so a command that still waits for input ends instead
        // of blocking the test.
        line.Feed(keys).HangUp();
        Serve(line, command);
        return PlainText(line.Sent);
    }

    void Serve(TCom& line, const std::function<void(TLibrary&)>& command)
    {
        TEmbedded terminal(line, Cfg, Log, User, Language);
        terminal.TimeLimit = Terminal.TimeLimit;
        // The call's time starts anew for each command, so earlier ones use up none of it.
        terminal.StartTime = Now();
        TLibrary library({terminal, Language, User, Cfg, Log, nullptr, Speed}, Area);
        command(library);
        // Run reads line.Sent right after this, so buffered output has to be out by then.
        line.UnbufferBytes();
    }

    TFileData Area{Cfg.SystemDirectory()};
    uint32_t Speed = 57600;
};

inline bool Holds(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}
