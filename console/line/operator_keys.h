#pragma once

#include "window/keyboard/keys.h"

class TLine;

// Does what a key of the console stands for. False for the key that ends the program.
bool ObeyOperatorKey(KeyCode key, TLine& line);
