#include "bbs/areas/area_prompt.h"

#include "bbs/terminal/embedded.h"
#include "records/users/user_base.h"

namespace {

using Choice = std::optional<std::string>;

constexpr size_t MaxKeyLength = 15;

Choice KeyOf(const AreaItem* area)
{
    return area ? Choice(area->Key) : std::nullopt;
}

bool AsksForList(std::string_view answer, const AreaTexts& texts)
{
    return ToUpper(answer.front()) == ToUpper(texts.HelpKey);
}

bool AsksForNeighbour(std::string_view answer)
{
    return answer == "[" || answer == "]";
}

// Asks until `interpret` makes an area of an answer, or the caller gives none.
Choice AskUntilChosen(TEmbedded& terminal, const CodedText& request, std::string_view argument, const auto& interpret)
{
    Choice choice = argument.empty() ? std::nullopt : interpret(argument);
    while (!choice) {
        terminal.BufferedPrintf(request);
        const std::string answer = terminal.Input(MaxKeyLength, InputField);
        if (answer.empty() || terminal.AbortSession())
            break;
        choice = interpret(answer);
    }
    return choice;
}

} // namespace

Choice AskArea(const BbsContext& context, TAreaListing& areas, std::string_view argument)
{
    const auto interpret = [&](std::string_view answer) -> Choice {
        if (AsksForNeighbour(answer))
            return KeyOf(areas.Find(areas.CurrentKey, answer == "[" ? -1 : 1));
        const bool wholeList = AsksForList(answer, areas.Texts);
        if (!wholeList && areas.Find(answer))
            return KeyOf(areas.Find(answer));
        if (UsesFullScreenLists(context))
            return areas.Pick(wholeList ? "" : answer);

        if (wholeList)
            areas.PrintAll();
        else
            areas.PrintMatches(answer);
        return std::nullopt;
    };

    // A menu item that names an area, or a word, leads to no prompt.
    if (!argument.empty() && !AsksForList(argument, areas.Texts) && !AsksForNeighbour(argument))
        return interpret(argument);
    return AskUntilChosen(context.Embedded, areas.Texts.Request, argument, interpret);
}

Choice AskNewArea(const BbsContext& context, std::string_view currentKey, std::string_view argument)
{
    const TMsgAreaListing all(context, currentKey);
    TMsgNewAreaListing offered(context, currentKey);

    return AskUntilChosen(context.Embedded, all.Texts.Request, argument, [&](std::string_view answer) -> Choice {
        if (AsksForList(answer, all.Texts)) {
            if (context.Embedded.HasCursor())
                return offered.Pick();
            offered.PrintUnderHeader();
        } else if (const AreaItem* area = all.Find(answer)) {
            return area->Key;
        } else {
            offered.PrintMatches(answer);
        }
        return std::nullopt;
    });
}
