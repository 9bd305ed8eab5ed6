#pragma once

#include <random>
#include <string>

// Every byte value in order, and then random ones that depend on `seed` alone.
inline std::string TestData(size_t size, unsigned seed = 1)
{
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(i < 256 ? i : random());
    return data;
}
