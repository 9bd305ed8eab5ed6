#include "records/support/file.h"
#include "records/support/path.h"
#include "sample/sample.h"

bool WriteEmbeddedFiles(const TConfig& config)
{
    return std::ranges::all_of(EmbeddedFiles(), [&](const EmbeddedFile& file) {
        const std::string path = config.InSystemDirectory(file.Path);
        return BuildPath(DirectoryOf(path)) && ReplaceFile(path, file.Contents, PublicFile);
    });
}
