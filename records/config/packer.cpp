/*
 * Finds archivers among the records of packer.dat and runs their command lines on an archive. The
 * searches end in SplitSystems, which spreads the bits of OperatingSystem over the four flag
 * fields, and Add and Update gather the flags into those bits again before they store. A caller
 * therefore changes the flags, not the bits. Packing and unpacking use the current record, so a
 * search such as Read or CheckArc has to come first.
 */
#include "records/config/packer.h"

#include "records/support/command.h"
#include "records/support/text.h"

namespace {

// SplitSystems and JoinSystems both go through this table, so a system entered here is handled in
// both directions.
constexpr std::pair<uint8_t TPacker::*, PackerSystem> Systems[] = {
    {&TPacker::Dos, PackerSystem::Dos},
    {&TPacker::Os2, PackerSystem::Os2},
    {&TPacker::Windows, PackerSystem::Windows},
    {&TPacker::Linux, PackerSystem::Linux},
};

auto Among(Packers which)
{
    return [which](const PACKER& packer) { return which == Packers::All || packer.WorksOn(PackerSystem::Linux); };
}

// Two digits make one byte: "504B" gives 0x50 0x4B. An odd digit at the end makes a byte of its
// own.
std::string SignatureOf(std::string_view id)
{
    std::string bytes;
    for (size_t digit = 0; digit < id.size(); digit += 2)
        bytes += static_cast<char>(LeadingNumber(id.substr(digit, 2), 16));
    return bytes;
}

bool CarriesSignature(const File& archive, const PACKER& packer)
{
    const std::string signature = SignatureOf(packer.Id);
    // Position -4 in an archive of 100 bytes gives offset 96. Position -200 gives -100, which
    // matches only when the signature is empty.
    const int64_t offset = packer.Position + (packer.Position < 0 ? static_cast<int64_t>(archive.Size()) : 0);
    return signature.empty() || (offset >= 0 && archive.ReadAt(offset, signature.size()) == signature);
}

} // namespace

TPacker::TPacker(std::string_view directory) : RecordCursor(JoinPath(directory, "packer.dat")) {}

bool TPacker::First(Packers which)
{
    return SplitSystems(FirstThat(Among(which)));
}

bool TPacker::Next(Packers which)
{
    return SplitSystems(NextThat(Among(which)));
}

bool TPacker::Previous(Packers which)
{
    return SplitSystems(PreviousThat(Among(which)));
}

bool TPacker::Read(std::string_view key, Packers which)
{
    return SplitSystems(FirstThat([&](const PACKER& p) { return Among(which)(p) && EqualsNoCase(p.Key, key); }));
}

bool TPacker::CheckArc(std::string_view archive)
{
    // A record with an empty Id matches whatever can be opened, so it hides the Linux records
    // behind it.
    const File file(archive, OpenMode::Read);
    const auto made = [&](const PACKER& p) { return Among(Packers::ForLinux)(p) && CarriesSignature(file, p); };
    return file && SplitSystems(FirstThat(made));
}

void TPacker::New()
{
    // Without the split, the flags of the previous record would go into the new one at the next
    // Add.
    RecordCursor::New();
    SplitSystems(true);
}

bool TPacker::Add()
{
    JoinSystems();
    return RecordCursor::Add();
}

bool TPacker::Update()
{
    JoinSystems();
    return RecordCursor::Update();
}

bool TPacker::Delete(Packers which)
{
    const auto erase = [&](std::vector<PACKER>& packers) {
        if (*Place >= packers.size())
            return false;
        packers.erase(packers.begin() + static_cast<ptrdiff_t>(*Place));
        return true;
    };
    if (!Place || !Records.Edit(erase))
        return false;
    // The record that moved up takes the cursor's place, so a walk of the Linux ones goes on behind it.
    LoadNear(*Place + (which == Packers::All ? 0 : 1), Among(which));
    // True reports that the record was erased, whether or not a neighbour was found.
    return SplitSystems(true);
}

bool TPacker::SplitSystems(bool loaded)
{
    if (loaded) {
        for (const auto& [flag, system] : Systems)
            this->*flag = WorksOn(system);
    }
    return loaded;
}

void TPacker::JoinSystems()
{
    // Starting from zero drops bits that the table does not know. Dos and Linux at 1 give 1 | 8 =
    // 9; a flag of 2 counts as unset.
    OperatingSystem = 0;
    for (const auto& [flag, system] : Systems) {
        if (this->*flag == 1)
            OperatingSystem |= static_cast<uint16_t>(system);
    }
}

bool TPacker::DoPack(std::string_view archive, std::string_view file)
{
    return Run(PackCmd, CommandBuilder().FileName("%2", file).FileName("%f", file), archive, {});
}

bool TPacker::DoPack(std::string_view archive, std::string_view directory, std::string_view wildcard)
{
    return Run(PackCmd, CommandBuilder().Pattern("%2", directory, wildcard).Pattern("%f", directory, wildcard), archive,
               {});
}

bool TPacker::DoUnpack(std::string_view archive, std::string_view directory, std::string_view files)
{
    return Run(UnpackCmd, CommandBuilder().Nothing("%2").FileName("%3", files).FileName("%f", files), archive,
               directory);
}

bool TPacker::Run(std::string_view line, CommandBuilder& macros, std::string_view archive, std::string_view directory)
{
    // The command may run in another directory, where a relative archive name would point
    // elsewhere.
    const std::string path = AbsolutePath(archive);
    const ShellCommand command = macros.Text("%1", path).Text("%a", path).EachOnce().Build(line);
    // Set before the run, so that the log also has the line of a command that failed.
    Command = command.Text;
    // An archiver that asks a question must not wait for the answer.
    const File noInput("/dev/null", OpenMode::Read);
    // The options hold only the descriptor, so `noInput` has to stay open until the command has
    // ended.
    const RunOptions options{.Directory = AdjustPath(directory), .Input = noInput.Descriptor()};
    return !Trim(line).empty() && RunExternal(command, options) == 0;
}
