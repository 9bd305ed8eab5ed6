#pragma once

#include "records/support/record_cursor.h"

class CommandBuilder;

enum class PackerSystem : uint16_t { Dos = 1, Os2 = 2, Windows = 4, Linux = 8 };

// One record of packer.dat.
struct PACKER {
    FixedString<16> Key;
    FixedString<32> Display;
    FixedString<128> PackCmd;       // %1 or %a: the archive; %2 or %f: the files
    FixedString<128> UnpackCmd;     // %1 or %a: the archive; %3 or %f: the files; %2: nothing
    FixedString<32> Id;             // the archives' signature in hexadecimal; an empty one matches every file
    LittleEndian<int32_t> Position; // of the signature; a negative one counts from the end
    le16 OperatingSystem;           // one bit for each system on which the commands work

    bool WorksOn(PackerSystem system) const { return (OperatingSystem & static_cast<uint16_t>(system)) != 0; }
};
static_assert(sizeof(PACKER) == 342);

enum class Packers { ForLinux, All };

// The external archivers of packer.dat: how their archives are recognised, and running their command lines.
// A search that fails leaves the current record as it was.
class TPacker : public RecordCursor<PACKER> {
public:
    uint8_t Dos = 0, Os2 = 0, Windows = 0, Linux = 0; // Add and Update make OperatingSystem from these
    std::string Command;                              // the command line that ran last, for the log

    explicit TPacker(std::string_view directory = {});

    bool First(Packers which = Packers::ForLinux);
    bool Next(Packers which = Packers::ForLinux);
    bool Previous(Packers which = Packers::ForLinux);
    bool Read(std::string_view key, Packers which = Packers::ForLinux);
    // Makes the first Linux compressor whose signature the file carries current.
    bool CheckArc(std::string_view archive);

    void New();
    [[nodiscard]] bool Add();
    [[nodiscard]] bool Update();
    // A neighbour out of `which` becomes current.
    [[nodiscard]] bool Delete(Packers which = Packers::ForLinux);

    // These are true only when the command ran and reported success. Every name reaches it as literal text.
    [[nodiscard]] bool DoPack(std::string_view archive, std::string_view file);
    // The shell expands `wildcard` in `directory`, so it must be a constant.
    [[nodiscard]] bool DoPack(std::string_view archive, std::string_view directory, std::string_view wildcard);
    // Runs inside `directory`. A pattern in `files` is left for the archiver to match.
    [[nodiscard]] bool DoUnpack(std::string_view archive, std::string_view directory, std::string_view files);

private:
    bool SplitSystems(bool loaded);
    void JoinSystems();
    bool Run(std::string_view line, CommandBuilder& macros, std::string_view archive, std::string_view directory);
};
