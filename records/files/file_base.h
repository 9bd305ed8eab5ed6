#pragma once

#include "records/files/file_entry.h"
#include "records/support/indexed_file.h"

// The one database of the files of all areas, seen through one area's key or, with an empty key, as a whole. Area
// keys are case-sensitive here, file names are not. Its own fields are the current file.
//
// The walks follow the index until a search or a sort makes a selection, and then follow that.
class TFileBase : public FileEntry {
public:
    TFileBase() = default;
    explicit TFileBase(std::string_view directory, std::string_view areaKey = {}) { Open(directory, areaKey); }

    bool Open(std::string_view directory, std::string_view areaKey = {});
    void Close();
    // Empties the fields, Area too. No file is then loaded.
    void Clear();

    // A selection ignores the pattern. At either end nothing changes.
    bool First(std::string_view pattern = {});
    bool Next(std::string_view pattern = {});
    bool Previous();
    bool Read(std::string_view name);

    // Appends the fields as a new file of the area that `Area` names. It does not look for one of that name.
    [[nodiscard]] bool Add();
    [[nodiscard]] bool Add(FileEntry file);
    // Stores all fields in the file that `Name` names.
    [[nodiscard]] bool Replace();
    // The same without description and uploader. A new `Area` moves the file there.
    [[nodiscard]] bool ReplaceHeader();
    // Adds one to the stored counter of the file that `Name` names, whatever other lines have counted meanwhile.
    [[nodiscard]] bool CountDownload();
    // Marks the file that was loaded last as deleted, and drops the selection. The file on disk stays.
    [[nodiscard]] bool Delete();

    // These select among the listed files, in the byte order of their names.
    void SearchFile(std::string_view pattern);
    void SearchKeyword(std::string_view text);
    void SearchText(std::string_view text); // in name, keywords or description
    void SortByName();
    // The files uploaded after that time, newest first.
    void SortByDate(uint32_t after = 0);
    void SortByDownload();

    // Wildcards are '*' and '?'. A pattern need only match the start of a name, and ".*" also matches no extension.
    static bool MatchName(std::string_view name, std::string_view pattern);

    // Moves all files of one area to another, and returns how many were moved.
    size_t ChangeLibrary(std::string_view oldKey, std::string_view newKey);
    // Adds to the open area the files that a list describes. Its further description lines have '>' in column two.
    [[nodiscard]] bool ReadFileList(std::string_view listFile, std::string_view directory);
    // Gives back the room of deleted and replaced files, in all areas.
    [[nodiscard]] bool Pack();
    // Makes these files the whole base, of all areas, in one step.
    [[nodiscard]] bool ReplaceAll(std::vector<FileEntry> files);

private:
    using Place = IndexPlace<FILEBASEIDX>;
    struct Candidate {
        Place Where;
        uint32_t Downloads = 0;
    };
    using Test = std::function<bool(const FILEBASEIDX&, const FILEBASEHDR&)>;
    using Order = bool (*)(const Candidate&, const Candidate&);

    static bool ByName(const Candidate& a, const Candidate& b);

    bool InArea(const FILEBASEIDX& entry) const { return !AreaCrc || entry.AreaCrc == *AreaCrc; }
    std::optional<FILEBASEHDR> HeaderOf(const FILEBASEIDX& entry) const;
    FileEntry FileOf(const FILEBASEIDX& entry, const FILEBASEHDR& header) const;
    bool Load(const FILEBASEIDX& entry, std::string_view pattern = {});
    bool Arrive(bool moved);
    bool LoadSelected(const Place* place, Place* (TCollection<Place>::*step)());
    bool EditNamed(const std::function<bool(Place&, FILEBASEHDR&)>& edit);
    void Select(const Test& test, Order order = ByName);

    IndexedFile<FILEBASEIDX, &FILEBASEIDX::Offset> Files;
    std::string AreaKey;
    std::optional<uint32_t> AreaCrc;
    std::optional<Place> Loaded;
    std::optional<TCollection<Place>> Selection;
};
