/*
 * Shows each line in the pane at once, but holds the newest in Pending, where Update can still
 * replace it. The next Add, or the destructor, writes it to the transcript.
 */
#include "panes/list_pane.h"

#include "panes/layout.h"
#include "records/support/clock.h"
#include "records/support/format.h"
#include "records/support/text.h"

namespace {

constexpr size_t KeptLength = 127;

std::string Rule()
{
    return std::string(79, '-');
}

std::string Heading()
{
    const std::tm now = LocalTime();
    char date[32];
    // The line end after the date comes from asctime_r itself.
    return Format("\nProcessing date/time: %s%s", asctime_r(&now, date), Rule());
}

} // namespace

TPMList::TPMList(bool processLog) : Window(OutboundArea, Colour::LightCyan, OutboundArea.Width(), Pane::Start::AtTop)
{
    if (processLog && Transcript.Open("process.log", OpenMode::Append, PublicFile))
        WriteTranscript(Heading());
}

TPMList::~TPMList()
{
    WritePending();
    WriteTranscript(Rule());
}

void TPMList::Add(std::string_view text)
{
    Window.AddLine(text);
    // Before Keep, which overwrites the line that is now final. At the first Add there is none
    // yet.
    WritePending();
    Keep(text);
}

void TPMList::Update(std::string_view text)
{
    Window.RewriteLine(text);
    Keep(text);
}

void TPMList::Clear()
{
    Window.Clear();
}

void TPMList::Keep(std::string_view text)
{
    // Control characters become blanks, so an item stays one line in the transcript.
    Pending = ReplaceControls(text.substr(0, KeptLength), ' ');
}

void TPMList::WritePending()
{
    if (Pending)
        WriteTranscript(*Pending);
}

void TPMList::WriteTranscript(std::string_view line)
{
    // The mail goes on whether or not its transcript can be written.
    if (Transcript)
        std::ignore = Transcript.Write(Format("%s\n", line));
}
