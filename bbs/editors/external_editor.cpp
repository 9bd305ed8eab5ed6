#include "bbs/editors/external_editor.h"

#include "bbs/terminal/embedded.h"
#include "records/config/config.h"
#include "records/support/log.h"
#include "records/support/path.h"

#include <sys/file.h>

namespace {

constexpr std::string_view TextFile = "msgtmp", InfoFile = "msginf";
// A file of its own, since an editor may save by replacing the text file.
constexpr std::string_view LockFile = "msgtmp.lck";

} // namespace

TExternalEditor::TExternalEditor(const BbsContext& context) : BbsContext(context)
{
    if (Cfg.ExternalEditor != 1 || Cfg.EditorCommand.empty())
        return;
    if (!Claim.Open(LockFile, OpenMode::OpenOrCreate) || flock(Claim.Descriptor(), LOCK_EX | LOCK_NB) != 0)
        Claim.Close();
}

std::optional<TextLines> TExternalEditor::Run(const Info& info, const TextLines& text)
{
    // The receiver and subject of a reply come from outside, and must not add lines.
    TextLines about{
        std::string(info.From), std::string(info.To), std::string(info.Subject), "1", std::string(info.Area), "NO"};
    for (std::string& line : about)
        line = WithoutControls(line);
    Write(InfoFile, about);
    Write(TextFile, text);

    const std::optional<std::string> before = ReadFile(TextFile);
    Embedded.RunExternal(Cfg.EditorCommand);
    const std::optional<std::string> after = ReadFile(TextFile);
    RemoveFile(TextFile);
    RemoveFile(InfoFile);
    if (!after || after == before)
        return std::nullopt;

    TextLines edited;
    for (const std::string_view line : SplitLines(*after))
        edited.Add(line);
    return edited;
}

void TExternalEditor::Write(std::string_view name, const TextLines& lines)
{
    // What a killed line has left behind is another caller's, and must go even if the new file cannot be written.
    RemoveFile(name);
    if (!ReplaceFile(name, JoinText(lines, "\n")))
        Log.Write("!Can't write %s", name);
}
