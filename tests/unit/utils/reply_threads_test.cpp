#include "records/support/format.h"
#include "utils/reply_threads.h"

#include <gtest/gtest.h>

namespace {

// Each message as "reply to/replies/next sibling".
std::string Linked(const std::vector<ThreadedMessage>& messages)
{
    std::string linked;
    for (const ThreadLinks& links : ThreadsOf(messages)) {
        linked += Format("%u/", links.ReplyTo);
        for (const uint32_t reply : links.Replies)
            linked += Format("%u,", reply);
        linked += Format("/%u ", links.NextSibling);
    }
    return linked;
}

TEST(ReplyThreads, ReplyLinesGoBeforeTheSubjectAndNeverMakeARing)
{
    const std::pair<std::vector<ThreadedMessage>, std::string> cases[] = {
        // A REPLY line naming no message of the base leaves the subject to decide.
        {{{1, "Hi", "1:1/1 a", ""}, {2, "Re: Hi", "1:1/1 b", "1:1/1 A"}, {3, "RE:Hi", "", "1:1/1 gone"}},
         "0/2,/0 1/3,/0 2//0 "},
        // Two answering each other: the ring is cut where it closes.
        {{{1, "Hi", "1:1/1 1", "1:1/1 2"}, {2, "Other", "1:1/1 2", "1:1/1 1"}}, "0/2,/0 1//0 "},
        {{{4, "Hi", "id", "id x"}, {6, "Re: Hi", "id x", "id"}, {9, "x", "", "id x"}}, "0/6,/0 4/9,/0 6//0 "},
        // Of two messages with one MSGID, the nearest earlier one; the first later one when none is earlier.
        {{{1, "a", "", "same"}, {2, "b", "same", ""}, {3, "c", "same", ""}, {4, "d", "", "same"}},
         "2//0 0/1,/0 0/4,/0 3//0 "},
    };
    for (const auto& [messages, linked] : cases)
        EXPECT_EQ(Linked(messages), linked);
}

} // namespace
