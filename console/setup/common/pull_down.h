#pragma once

// The look of the operator menu's pull-downs, which the menu editor's lists of commands have too.

#include "console/widgets/look.h"
#include "window/controls/menu.h"

constexpr BoxType PullDownBox = BoxType::DoubleHorizontal;
constexpr TextAttribute PullDownBorder = Colour::Red | Colour::OnLightGrey;
constexpr BarColours PullDownColours{Colour::Blue | Colour::OnLightGrey, Colour::White | Colour::OnLightGrey,
                                     Colour::DarkGrey | Colour::OnLightGrey, Colour::Yellow};

inline void AddShadow()
{
    wshadow(DialogColour::Shadow);
}

inline void BeginPullDown(Rect frame, WindowHook open = AddShadow)
{
    wmenubeg(frame, PullDownBox, PullDownBorder, PullDownColours.Text, std::move(open));
}
