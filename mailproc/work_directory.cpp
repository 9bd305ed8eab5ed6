#include "mailproc/work_directory.h"

#include "records/support/path.h"

#include <unistd.h>

// The archiver of a killed pass may still be running, so each process works under a name of its own.
WorkDirectory::WorkDirectory(std::string_view parent) :
    Root(AbsolutePath(JoinPath(parent, "vandrel.tmp"))), Own(JoinPath(Root, std::to_string(getpid())))
{
    RemoveTree(Root);
    Made = !Exists(Own) && BuildPath(Own);
}

WorkDirectory::~WorkDirectory()
{
    RemoveTree(Root);
}
