/*
 * Draws the whole pane anew at each Update, from the status fields it inherits. Three centred
 * lines describe the remote system, and two boxes below them show the traffic in each direction.
 * Later drawing covers earlier, so the order of the calls matters, and videoupdate comes last.
 */
#include "panes/remote_pane.h"

#include "panes/layout.h"
#include "records/support/text.h"

namespace {

constexpr int TextLeft = 4, TextWidth = 70;

constexpr int BoxTop = 17, BoxWidth = 29;
constexpr int InboundLeft = 7, OutboundLeft = 41;
constexpr TextAttribute BoxColour = Colour::LightCyan;
constexpr char MiddleDot = '\xFA';

struct Traffic {
    uint16_t Count;
    uint32_t Bytes;
};

void ShowCentred(int line, std::string_view text)
{
    const std::string shown = ReplaceControls(text.substr(0, TextWidth), ' ');
    // A text of 20 characters starts at column 4 + 50 / 2 = 29. The cut above keeps the start from
    // falling left of TextLeft.
    prints(OutboundArea.Top + line, TextLeft + (TextWidth - static_cast<int>(shown.size())) / 2, Colour::LightGrey,
           shown);
}

void ShowTraffic(int lastColumn, Traffic traffic)
{
    int row = BoxTop;
    for (const uint32_t value : {uint32_t{traffic.Count}, traffic.Bytes}) {
        // NotReported is looked for in the count alone, and then stands for the bytes too.
        const std::string text = traffic.Count == TMailerStatus::NotReported ? "N/A" : Format("%lu", value);
        // Aligned to the right: "5120" with a last column of 17 starts at 14. The count goes in
        // the first row below BoxTop, the bytes in the second.
        prints(++row, lastColumn + 1 - static_cast<int>(text.size()), BoxColour, text);
    }
}

//  ┌────MailPKT───────Data─────┐
// ···········2··········1········
// ········5120······80000········
//  └──────INBOUND TRAFFIC──────┘
void ShowBox(int left, std::string_view caption, Traffic mail, Traffic files)
{
    const Rect box{BoxTop, left, BoxTop + 3, left + BoxWidth - 1};
    box_(box, BoxType::Single, BoxColour);
    // Covers the sides of the box as well, and one column beyond them, so it must follow box_ and
    // precede the numbers.
    fill_({box.Top + 1, box.Left - 1, box.Bottom - 1, box.Right + 1}, MiddleDot, BoxColour);
    prints(box.Top, left + 5, BoxColour, "MailPKT");
    prints(box.Top, left + 19, BoxColour, "Data");
    prints(box.Bottom, left + (BoxWidth - static_cast<int>(caption.size())) / 2, BoxColour, caption);
    ShowTraffic(left + 10, mail);
    ShowTraffic(left + 21, files);
}

} // namespace

void TPMMailStatus::Update()
{
    fill_(OutboundArea, ' ', Colour::LightGrey);
    ShowCentred(0, Format("%s, %s, %s, %s", RemoteAddress, RemoteSysop, RemoteSystem, RemoteLocation));
    ShowCentred(1, Format("Connected at %lu baud with %s", Speed, RemoteProgram));
    ShowCentred(2, Format("AKAs: %s", RemoteAkas.empty() ? "No aka presented" : RemoteAkas));

    // From column 6 to column 70, which takes in the dots that stick out of both boxes.
    fill_({BoxTop, InboundLeft - 1, OutboundArea.Bottom, OutboundLeft + BoxWidth}, ' ', BoxColour);
    ShowBox(InboundLeft, "INBOUND TRAFFIC", {RemoteMail, RemoteMailBytes}, {RemoteFiles, RemoteFileBytes});
    ShowBox(OutboundLeft, "OUTBOUND TRAFFIC", {QueuedMail, QueuedMailBytes}, {QueuedFiles, QueuedFileBytes});
    videoupdate();
}
