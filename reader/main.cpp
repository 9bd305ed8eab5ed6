// vread: the operator reads, exports and writes messages in every area.
//
//     vread [configuration file [channel file]]

#include "console/widgets/look.h"
#include "reader/reader.h"
#include "records/config/config.h"
#include "records/support/signals.h"
#include "window/keyboard/keyboard.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const auto fileName = [&](int position, const char* variable) {
        const char* name = position < argc ? argv[position] : std::getenv(variable);
        return name ? name : "";
    };
    TConfig config;
    if (!config.Load(fileName(1, "VAND_CONFIG"), fileName(2, "VAND_CHANNEL")))
        config.Default();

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
