/*
 * Runs real shell commands as external protocols and checks what they receive and what is read
 * back from their log. Define stores a protocol and Enqueue fills the download queue.
 * RunExternalProtocol then writes the list file, starts the command and marks the queue entries
 * that the log reports as sent.
 */
#include "records/caller/protocol.h"
#include "tests/unit/mailer/transfer/transfer_fixture.h"

namespace {

class ExternalProtocol : public ScriptedTransfer {
protected:
    // The %k becomes the task number. Words in a log line count from 1: in "z 960 B.ZIP" the
    // keyword is followed by the speed and the name.
    void Define(std::string_view command, bool batch)
    {
        Protocol.Key = "H";
        Protocol.Active = true;
        Protocol.Batch = batch;
        Protocol.DownloadCmd = command;
        Protocol.LogFile = "log%k";
        Protocol.ListFile = "list%k";
        Protocol.DownloadListLine = "send %1";
        Protocol.DownloadKeyword = "z";
        Protocol.CpsPos = 2;
        Protocol.FileNamePos = 3;
        ASSERT_TRUE(Protocol.Add());
    }

    void Enqueue(const std::string& name)
    {
        Queue.Name = name;
        Queue.Path = "Files/" + name;
        Queue.Size = 5000;
        Queue.Add();
    }

    TProtocol Protocol;
    TFileQueue& Queue = Transfer.DownloadQueue;
};

TEST_F(ExternalProtocol, RunsTheBatchProtocolAndReadsItsReport)
{
    // Both definitions have the same key, and the batch one must be chosen for the queue.
    Define("touch wrong", false);
    Define("cp %2 seen; echo %P %b >>seen; cat report >>log%k", true);
    // A log left by an earlier run says that a.zip was sent. The command appends to its log, so
    // the old one has to be gone before it starts.
    PutFile("log7", "z 1 a.zip\n");
    // Only the second line counts: the keyword is case-sensitive, "stranger" is not queued, and
    // the last line has no name.
    PutFile("report", "Z 960 a.zip\nz 960 B.ZIP\r\nz 960 stranger\nz\n");
    Enqueue("a.zip");
    Enqueue("b.zip");
    Transfer.TaskNumber = 7;
    Transfer.Port = "/dev/ttyS1";
    Transfer.RunExternalProtocol(ExternalMode::Send, "h", Protocol);

    EXPECT_EQ(Contents("seen"), "send Files/a.zip\nsend Files/b.zip\n/dev/ttyS1 19200\n");
    EXPECT_TRUE(Queue.First() && !Queue.SentFlag && Queue.Next() && Queue.SentFlag);
    // 19200 bits per second carry about 1920 characters, so 960 is 50%.
    EXPECT_TRUE(Log.Text.ends_with(
        ":Returned from external protocol\n+CPS: 960 (5000 bytes)  Efficiency: 50%\n+Sent-H FILES/B.ZIP\n"));
    EXPECT_FALSE(Exists("wrong") || Exists("log7") || Exists("list7"));
}

TEST_F(ExternalProtocol, PassesAHostileNameAsOneWord)
{
    // Besides the shell's own characters, the name holds %2 and %k, which must not be expanded
    // once it has been put into the command or the list.
    const std::string name = "a b;touch owned;$(touch owned)'%2%k";
    Define("ls -dN %1 >seen; cp %2 list", false);
    PutFile("Files/" + name, "");
    Enqueue(name);
    Transfer.RunExternalProtocol(ExternalMode::Send, "H", Protocol);
    EXPECT_EQ(Contents("seen"), "Files/" + name + "\n");
    EXPECT_EQ(Contents("list"), "send Files/" + name + "\n");
    EXPECT_FALSE(Exists("owned"));
}

TEST_F(ExternalProtocol, TheQueueRemovesByNameInAnyCase)
{
    PutFile("Files/b", "");
    Enqueue("a");
    // Set between the two calls, so it applies to "b" and not to "a".
    Queue.DeleteAfter = true;
    Enqueue("b");
    Queue.Remove("c");
    EXPECT_EQ(Queue.Count(), 2u);
    Queue.Remove("B");
    EXPECT_TRUE(Queue.Count() == 1 && Queue.First() && Queue.Name == "a" && !Exists("Files/b"));
}

} // namespace
