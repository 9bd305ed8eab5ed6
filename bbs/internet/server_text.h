#pragma once

#include <cstdint>
#include <string>

// What a server sends, made fit to be shown to the caller. A stranger's server may not steer the caller's
// terminal: have it set a title, answer a query (whose answer the terminal would type as the caller's keys),
// redefine keys or change its modes. So ESC sequences are dropped whole, strings (ESC ] ..., ESC P ...) up to
// their end, and so are the control bytes that are not kept. A remote screen keeps its colours and cursor moves.
// The bytes may come cut anywhere.
class ServerText {
public:
    enum class Screen { Plain, Remote };

    explicit ServerText(Screen screen = Screen::Plain, std::string_view kept = "\r\n\t") : Keeps(screen), Kept(kept) {}

    std::string Pass(std::string_view bytes);
    // One whole line, with no control byte but these.
    static std::string Line(std::string_view line, std::string_view kept = {});

private:
    enum class State { Text, Escape, Intermediate, Sequence, String, StringEscape };

    void Take(uint8_t byte, std::string& shown);
    void EndSequence(uint8_t final, std::string& shown);

    const Screen Keeps;
    const std::string Kept;
    State Expecting = State::Text;
    std::string Parameters;
};
