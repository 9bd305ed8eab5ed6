// Uploads to the current area, and to another user.

#include "bbs/editors/comment_editor.h"
#include "bbs/files/file_texts.h"
#include "bbs/files/library.h"
#include "bbs/files/receiving.h"
#include "bbs/files/user_directory.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/config/config.h"
#include "records/users/user_base.h"

namespace {

constexpr std::string_view SeveralFiles = "*";
constexpr size_t DescriptionWidth = 60;

struct UploadMenu {
    CodedText Title; // takes the target, and ends with the choice of a single file
    std::string_view Target, HelpFile;
};

// The name of one file, or SeveralFiles. Nothing when the caller has had enough.
std::optional<std::string> AskWhatToUpload(const BbsContext& context, const UploadMenu& menu)
{
    for (;;) {
        context.Embedded.BufferedPrintf(menu.Title, menu.Target);
        const std::string answer =
            AskText(context,
                    IN_LIGHT_CYAN "          * " IN_YELLOW "... Upload multiple files at once\n"
                                  "\n" IN_LIGHT_CYAN "Enter your selection, ? for more help, or RETURN to exit: ",
                    MaxFileNameLength);
        if (answer.empty())
            return std::nullopt;
        if (answer != "?")
            return answer;
        context.Embedded.DisplayFile(menu.HelpFile);
    }
}

std::vector<std::string> ChooseAndReceive(const BbsContext& context, std::string_view what, std::string_view directory,
                                          const ReservedNames& isReserved = {})
{
    const TransferChoice protocol =
        AskUploadOption(context, strupr(what), what == SeveralFiles ? Expect::Batch : Expect::OneFile);
    auto paths = ReceiveFiles(context, protocol, directory, what, isReserved);
    context.Embedded.Printf("\n");
    return paths;
}

void Refuse(TEmbedded& terminal, std::string_view target)
{
    terminal.Printf("\n" IN_YELLOW "   *** Sorry, you can't upload files to this %s! ***\n" LINGER, target);
}

void ReportNotAdded(const BbsContext& context, std::string_view path, std::string_view target)
{
    context.Log.Write("|Can't add %s to %s", path, target);
    context.Embedded.Printf("\n" IN_LIGHT_RED "%s could not be added.\n", FileNameOf(path));
}

void TagPersonalFile(const BbsContext& context, TUser& addressee, std::string_view path)
{
    FILETAG tag;
    tag.Library = PersonalLibrary;
    tag.Name = FileNameOf(path);
    tag.Path = path;
    tag.Size = static_cast<uint32_t>(StatusOf(path).value_or(FileStatus{}).Size);
    tag.DeleteAfter = 1;

    // Only the tags are stored: the addressee may be online, with a newer record than the one read here.
    TFileTag& tags = addressee.Name == context.User.Name ? context.User.FileTag : addressee.FileTag;
    tags.Add(tag);
    if (!tags.Save())
        ReportNotAdded(context, path, addressee.Name);
}

} // namespace

bool TLibrary::AcceptsUploads() const
{
    return Catalog.Area(Current.Key) && Current.UploadAccess().Admits(User) && !Current.UploadPath.empty();
}

void TLibrary::Upload()
{
    if (!AcceptsUploads())
        return Refuse(Embedded, "Library");

    const auto isListed = [this](std::string_view name) { return Catalog.Find(name, Current.Key).has_value(); };
    // The new record would stand for whatever has its name in the download directory.
    const auto isReserved = [&](std::string_view name) {
        return isListed(name) || (!Current.DownloadPath.empty() && FindInDirectory(Current.DownloadPath, name));
    };
    const UploadMenu menu{"\n" IN_LIGHT_GREEN "Upload to the %s library\n\n" IN_LIGHT_CYAN "<file name> " IN_YELLOW
                          "... Upload a file to this library\n",
                          Current.Key, "UPLOAD"};

    while (const auto what = AskWhatToUpload(*this, menu)) {
        if (EqualsNoCase(*what, "M"))
            continue;
        if (what != SeveralFiles && isListed(*what))
            Embedded.Printf("\n" IN_LIGHT_CYAN "*** File exists!\n");
        else
            AddUploads(ChooseAndReceive(*this, *what, Current.UploadPath, isReserved));
    }
}

// Goes on when the call is over, without descriptions, so that no file that has arrived is left unlisted.
void TLibrary::AddUploads(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        Embedded.Printf("\n" IN_YELLOW "Now adding %s to the %s library.\n", FileNameOf(path), Current.Key);
        FileEntry file;
        file.SetFile(strupr(FileNameOf(path)), {}, StatusOf(path).value_or(FileStatus{}));
        file.Area = Current.Key;
        file.Uploader = User.Name.Str();

        TCommentEditor editor(*this, file, DescriptionWidth);
        if (editor.Write())
            editor.Menu();

        file.UploadDate = FILEDATE::FromTime(Now());
        if (!TFileBase(Cfg.SystemDirectory(), Current.Key).Add(file)) {
            ReportNotAdded(*this, path, Current.Key);
            continue;
        }
        ++User.UploadFiles;
        User.UploadBytes += file.Size;
        if (!Current.CountFiles(1))
            Log.Write("|Can't update file area %s", Current.Key);
    }
}

void TLibrary::UploadUser(std::string_view name)
{
    const std::string wanted =
        !name.empty()
            ? std::string(name)
            : AskText(*this, "\n" IN_LIGHT_CYAN "Write the user's name or Enter to exit)\n: " IN_YELLOW_ON_BLUE,
                      User.Name.MaxLength, InputField | InputCapitalize);
    if (wanted.empty())
        return;

    TUser addressee(Cfg.InSystemDirectory(Cfg.UsersFile));
    const bool known = addressee.GetData(wanted, TUser::Names::LoginOrReal);
    const UserDirectory home(Cfg.HomePath, addressee);
    if (!known || !home)
        return Refuse(Embedded, "User");

    const UploadMenu menu{"\n" IN_LIGHT_GREEN "Upload for %s\n\n" IN_LIGHT_CYAN "<file name> " IN_YELLOW
                          "... Upload a file\n",
                          wanted, "USRUPLD"};
    while (const auto what = AskWhatToUpload(*this, menu)) {
        for (const std::string& path : ChooseAndReceive(*this, *what, home.Path())) {
            Embedded.Printf("\n" IN_YELLOW "Now adding %s to %s.\n", FileNameOf(path), wanted);
            TagPersonalFile(*this, addressee, path);
        }
    }
}
