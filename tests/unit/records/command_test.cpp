/*
 * Runs built command lines through a real shell and compares the words that a program receives.
 * CommandBuilder replaces placeholders such as %1 with quoted values, and RunExternal executes the
 * result and returns its status. WordsOf joins the two and reads the words back from a file.
 */
#include "records/support/command.h"
#include "tests/support/fixtures.h"

namespace {

// The words that a program receives from `arguments`, each in brackets.
std::string WordsOf(const CommandBuilder& builder, const std::string& arguments)
{
    // The shell's printf repeats its format for each argument, so every word gets its own brackets
    // and a wrongly split value shows as an extra pair.
    EXPECT_EQ(RunExternal(builder.Build("printf '[%s]' " + arguments + " >words")), 0);
    return Contents("words");
}

} // namespace

TEST(Command, HostileValuesArriveUnchangedInsideAndOutsideQuotes)
{
    // The value "%2" checks that inserted text is not searched for placeholders again.
    for (const char* value : {"", "two  words", "it's", "\"", "$(touch x)", "`touch x`", "; touch x", "a\nb", "%2",
                              "\\", "*", "$HOME", "'; touch x; '", "\"; touch x; \"", "~", "\x84\xff"}) {
        const auto builder = CommandBuilder().Text("%1", value).Text("%2", "second");
        // The four places are bare, in double quotes, in single quotes, and in a command
        // substitution inside double quotes. The bare angle brackets are escaped, or the shell
        // would redirect.
        for (const std::string place : {"\\<%1\\>", "\"<%1>\"", "'<%1>'", "\"$(printf '<%s>' %1)\""}) {
            EXPECT_EQ(WordsOf(builder, place + " %2"), Format("[<%s>][second]", value)) << place;
        }
    }
    EXPECT_FALSE(Exists("x"));
}

TEST(Command, FileNamesAreNeverOptions)
{
    PutFile("My Dir/a.pkt", "");
    PutFile("My Dir/b.pkt", "");
    EXPECT_EQ(WordsOf(CommandBuilder().FileNames("%f", {"-rf", "a b"}), "%f"), "[./-rf][a b]");
    // A pattern yields one word per file even where the template puts quotes around the
    // placeholder.
    EXPECT_EQ(WordsOf(CommandBuilder().Pattern("%f", "My Dir", "*.pkt"), "\"%f\""), "[My Dir/a.pkt][My Dir/b.pkt]");
    // Nothing removes %2 without leaving an empty word, and EachOnce leaves the second %1 as
    // literal text.
    EXPECT_EQ(WordsOf(CommandBuilder().FileName("%1", "-x").Nothing("%2").EachOnce(), "%1 %2 %1"), "[./-x][%1]");
}

TEST(Command, ReportsFailureAndRunsNothingInTheWrongDirectory)
{
    EXPECT_EQ(RunExternal("exit 3"), 3);
    EXPECT_NE(RunExternal("kill -9 $$"), 0);
    EXPECT_NE(RunExternal("touch x", {.Directory = "missing"}), 0);
    EXPECT_FALSE(Exists("x"));
}
