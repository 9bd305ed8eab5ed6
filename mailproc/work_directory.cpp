#include "mailproc/work_directory.h"

#include "records/support/path.h"

#include <cstdlib>

WorkDirectory::WorkDirectory(std::string_view parent) :
    Root(AbsolutePath(JoinPath(parent, "vandrel.tmp"))), Own(JoinPath(Root, "XXXXXX"))
{
    // The archiver of a killed pass may still be running, so the name inside is a new one each time.
    RemoveTree(Root);
    Made = BuildPath(Root) && mkdtemp(Own.data());
}

WorkDirectory::~WorkDirectory()
{
    RemoveTree(Root);
}
