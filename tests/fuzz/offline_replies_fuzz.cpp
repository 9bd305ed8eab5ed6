// An archive of replies from a caller's offline reader. It unpacks into a QWK message file, a BlueWave list
// of replies with one text file, and a point packet, one piece of the input each.

#include "bbs/offline/qwk_format.h"
#include "bbs/offline/reply_upload.h"
#include "bbs/terminal/embedded.h"
#include "records/areas/message_areas.h"
#include "records/caller/language.h"
#include "records/config/config.h"
#include "records/config/packer.h"
#include "records/support/path.h"
#include "records/users/user_base.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/memory_channel.h"

#include <cstdlib>

namespace {

// Aborting makes a failed setup step end the run as a crash, so no input is tried on half a board.
void Require(bool done)
{
    if (!done)
        std::abort();
}

void MakeBoard(TConfig& config)
{
    config.Default();
    config.Addresses.Add("2:999/1");
    for (const char* directory : {"home/ann", "msgs", "in"})
        Require(BuildPath(directory));
    for (const char* key : {"SECRET", "CHAT", "ECHO"}) {
        TMsgData area;
        area.Key = key;
        area.Path = Format("msgs/%s", key);
        // SECRET asks for level 100 and the user below has 10, while CHAT and ECHO are open to
        // level 0.
        area.Level = std::string_view(key) == "SECRET" ? 100 : 0;
        area.EchoMailKludges = std::string_view(key) == "ECHO";
        Require(area.Add());
    }
    TPacker packer;
    packer.Key = "C";
    packer.Linux = 1;
    packer.PackCmd = "true";
    // The command names no archive. It copies what lies in the sibling directory in, so
    // OFFLINE.REP needs no real contents and the fuzzer need not produce a valid archive.
    packer.UnpackCmd = "cp -PR ../in/* . 2>/dev/null";
    Require(packer.Add());

    TUser user(config.UsersFile);
    user.Name = user.RealName = "Ann Smith";
    user.MailBox = "ann";
    user.SetPassword("secret");
    user.Level = 10;
    Require(user.Add());
}

} // namespace

FUZZ_TARGET(input)
{
    (void)ParseQwkReplies(input);
    const auto pieces = Pieces(input, 4);
    TConfig config;
    MakeBoard(config);
    PutFile("in/OFFLINE.MSG", pieces[0]);
    PutFile("in/OFFLINE.UPL", pieces[1]);
    PutFile("in/reply.txt", pieces[2]);
    PutFile("in/0000beef.pkt", pieces[3]);
    PutFile("home/ann/OFFLINE.REP", "archive");

    NullLog log;
    MemoryChannel line;
    // With nothing fed first, the carrier drops as soon as the session waits for input, so no
    // prompt can hold up a run.
    line.HangUp();
    TUser user(config.UsersFile);
    (void)user.GetData("Ann Smith");
    TLanguage language;
    TEmbedded terminal(line, config, log, user, language);
    terminal.TimeLimit = 60;
    for (const char* key : {"SECRET", "CHAT", "ECHO"}) {
        // SECRET is tagged too, although its level is above the caller's, so tag and level
        // disagree for that area.
        user.MsgTag.ReadOrAdd(key);
        user.MsgTag.Tagged = 1;
        user.MsgTag.Update();
    }
    PacketDirectory workDir("work");
    ImportReplies({terminal, language, user, config, log}, workDir, "home/ann/");
}
