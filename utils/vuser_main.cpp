#include "utils/programs.h"

int main(int argc, char* argv[])
{
    return RunVuser({argv + 1, argv + argc});
}
