/*
 * Checks that DecodeKey turns the bytes of a terminal key into one code, or none for an unknown
 * sequence, and reports how many bytes it used.
 */
#include "window/keyboard/key_decoder.h"

#include <gtest/gtest.h>

TEST(KeyDecoder, TakesEachSequenceWholeAndNothingBehindIt)
{
    const std::pair<std::string, std::optional<KeyCode>> cases[]{
        {"a", 'a'},          {"\xE4", 0xE4},        {"\033[A", 0x4800},    {"\033OD", 0x4B00}, {"\033[H", 0x4700},
        {"\033[F", 0x4F00},  {"\033[1~", 0x4700},   {"\033[6~", 0x5100},   {"\033OP", 0x3B00}, {"\033[11~", 0x3B00},
        {"\033[[A", 0x3B00}, {"\033[1;5H", 0x7700}, {"\033[1;5F", 0x7500}, {"\033a", 0x1E00},  {"\033l", 0x2600},
        {"\033m", 0x3200},   {"\033p", 0x1900},     {"\033x", 0x2D00},     {"\033A", 27},      {"\033[15~", {}},
        {"\033[[E", {}},     {"\033[<0;12;7M", {}}, {"\033OQ", {}},
    };
    for (const auto& [bytes, code] : cases) {
        const DecodedKey key = DecodeKey(bytes + "z");
        EXPECT_EQ(key.Code, code) << bytes;
        EXPECT_EQ(key.Length, bytes.size()) << bytes;
        // The whole sequence is finished, but each shorter start of it must ask for more: for
        // \033[A these are \033 and \033[.
        EXPECT_FALSE(DecodeKey(bytes).Unfinished) << bytes;
        for (size_t length = 1; length < bytes.size(); ++length)
            EXPECT_TRUE(DecodeKey(bytes.substr(0, length)).Unfinished) << bytes;
    }
}

TEST(KeyDecoder, ABrokenSequenceDoesNotSwallowTheNextKey)
{
    EXPECT_EQ(DecodeKey("\033\033[A").Code, Key::Esc);
    EXPECT_EQ(DecodeKey("\033\033[A").Length, 1);
    // The broken sequence takes ESC, [ and 1, which leaves the carriage return to be decoded as
    // the next key.
    EXPECT_EQ(DecodeKey("\033[1\r").Length, 3);
    EXPECT_FALSE(DecodeKey("\033[" + std::string(100, '1')).Unfinished);
}
