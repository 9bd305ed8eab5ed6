#include "records/nodes/node_flags.h"

#include "records/support/text.h"

TNodeFlags::TNodeFlags(std::string_view directory) : FileName(JoinPath(directory, "nodeflag.dat"))
{
    Assign(File(FileName, OpenMode::OpenOrCreate).ReadAll().value_or(""));
}

bool TNodeFlags::Read(std::string_view nodeFlags)
{
    const auto occurs = [&](std::string_view flag) { return ContainsNoCase(nodeFlags, flag); };
    return Load(List.Find([&](const NODEFLAG& e) { return std::ranges::any_of(SplitWords(e.Flags, " ,"), occurs); }));
}
