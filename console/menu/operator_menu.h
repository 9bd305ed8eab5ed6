#pragma once

class TLine;

// Opens the operator's menu and carries out the one item that is chosen. The line is not served meanwhile.
void ProcessMenu(TLine& line);
