/*
 * Passes the command line, less the program name, to RunVmbase.
 */
#include "utils/programs.h"

int main(int argc, char* argv[])
{
    return RunVmbase({argv + 1, argv + argc});
}
