#pragma once

// The TIC file that travels with each file of a file echo: lines of a keyword and its value.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

struct Tic {
    std::string Area; // upper case
    std::string File; // lower case
    std::string Replaces;
    std::string From, Origin;
    std::string Pw;
    uint32_t Size = 0, Crc = 0;
    std::vector<std::string> Desc; // the Desc and Ldesc lines
    std::vector<std::string> SeenBy, Path;

    bool IsValid() const { return !Area.empty() && !File.empty(); }
    // The file that this one replaces in a file base: none where Replaces names the file itself, which takes
    // its namesake's place anyway and must not be deleted as the old one. The line still goes on as it came.
    std::string_view ReplacedFile() const;
    // Whether File and Replaces can mean nothing but a file of one directory, in a path as in a flow list,
    // and fit the file base.
    bool HasSafeNames() const;
};

Tic ParseTic(std::string_view text);
std::string TicText(const Tic& tic);

// The value of the Path line with which a system signs a TIC.
std::string TicPathLine(std::string_view address, time_t time);
