// vread: the operator reads, exports and writes messages in every area.
//
//     vread [configuration file [channel file]]

#include "console/widgets/look.h"
#include "reader/reader.h"
#include "records/config/config.h"
#include "records/support/file.h"
#include "records/support/format.h"
#include "records/support/signals.h"
#include "window/keyboard/keyboard.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A reader only reads: where there is no board to read, it says so and makes no file.
bool HasAreas(const TConfig& config, bool configured)
{
    const std::string areas = config.InSystemDirectory("msg.dat");
    if (File(areas, OpenMode::Read))
        return true;
    const std::string reason = std::strerror(errno);
    if (!configured)
        std::fputs(Format("vread: cannot open %s, so the defaults apply\n", config.ConfigFile).c_str(), stderr);
    std::fputs(Format("vread: cannot open %s: %s\n", areas, reason).c_str(), stderr);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const auto fileName = [&](int position, const char* variable) {
        const char* name = position < argc ? argv[position] : std::getenv(variable);
        return name ? name : "";
    };
    TConfig config;
    const bool configured = config.Load(fileName(1, "VAND_CONFIG"), fileName(2, "VAND_CHANNEL"));
    if (!configured)
        config.Default();
    if (!HasAreas(config, configured))
        return EXIT_FAILURE;

    IgnoreWriteSignals();
    // Winding up in order keeps the operator's place.
    std::signal(SIGTERM, [](int) { AbandonTerminal(); });
    if (videoinit() == 0) {
        std::fputs("vread: TERM names no known terminal, so nothing can be shown\n", stderr);
        return EXIT_FAILURE;
    }
    TReader(config).Run();
    ClearScreen();
    return EXIT_SUCCESS;
}
