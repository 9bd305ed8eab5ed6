/*
 * Passes the command line, less the program name, to RunVfile.
 */
#include "utils/programs.h"

int main(int argc, char* argv[])
{
    return RunVfile({argv + 1, argv + argc});
}
