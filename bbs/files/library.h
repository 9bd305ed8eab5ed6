#pragma once

#include "bbs/files/catalog.h"
#include "records/support/coded_text.h"

// A caller's file libraries, from login to log-off: the current area, its lists and searches, the tagged files,
// downloads and uploads. Each public operation without a result is a menu command.
class TLibrary : private BbsContext {
public:
    TLibrary(const BbsContext& context, TFileData& currentArea) :
        BbsContext(context), Current(currentArea), Catalog(context, currentArea)
    {
    }

    // library.cpp

    // A menu item's argument serves as the first answer. True when an area was made current.
    bool SelectArea(std::string_view argument = {});
    void TypeFile();
    // Takes a file out of the current area's records. It stays on disk.
    void RemoveFiles();

    // searches.cpp

    void ListCurrentArea();
    void ListRecentFiles();
    void ListDownloadedFiles();
    void SearchNewFiles();
    void SearchFileName();
    void SearchKeyword();
    void SearchText();

    // tags.cpp

    void AddTagged();
    void ListTagged();
    void DeleteTagged();
    void DeleteAllTagged();

    // library.cpp and all_files_list.cpp, with the help of TDownload

    // Of the tagged files, and of those that the caller names.
    void Download(LibraryRange range);
    // Of a file that is in no area, and counts against no allowance.
    void DownloadFile(std::string_view path);
    // Of a packed list of all files.
    void DownloadList();

    // uploads.cpp

    void Upload();
    // For another user, who is asked for when there is no name.
    void UploadUser(std::string_view name = {});

private:
    // Nothing when the caller cancels.
    std::optional<LibraryRange> SearchRange();
    void Search(const FileSelection& selection);
    void SearchFor(const CodedText& question, void (TFileBase::*search)(std::string_view));

    bool AcceptsUploads() const;
    void AddUploads(const std::vector<std::string>& paths);

    TFileData& Current;
    TFileCatalog Catalog;
};
