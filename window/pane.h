#pragma once

#include "window/window.h"

// A borderless window of scrolling lines, open for as long as this object lives. It keeps its place among
// the windows, so it can be written to at any time. Every change is shown at once.
//
// Lines may hold what a stranger sent: they are cut to size, and control characters show as blanks.
class Pane {
public:
    enum class Start { AtTop, AtBottom };

    Pane(Rect area, TextAttribute attribute, int lineLength, Start start);
    ~Pane();
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    void AddLine(std::string_view text);
    // Writes over the newest line.
    void RewriteLine(std::string_view text);
    // The next line is the top one.
    void Clear();

private:
    void Draw(const std::function<void()>& draw);
    void Print(std::string_view text) const;

    WindowHandle Window;
    int LineLength;
    int NewestRow; // -1 while the pane is empty
};
