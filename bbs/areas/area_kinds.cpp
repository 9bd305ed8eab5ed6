// Where the lists of message areas and of file areas differ: their tables and their wording.

#include "bbs/areas/area_listing.h"

#include "bbs/messages/reading.h"
#include "bbs/terminal/colors.h"
#include "records/areas/file_areas.h"
#include "records/areas/message_areas.h"
#include "records/caller/language.h"
#include "records/config/config.h"
#include "records/users/user_base.h"

namespace {

template <typename Table>
AreaItems ReadableAreas(const BbsContext& context, const auto& itemOf)
{
    AreaItems items;
    Table area(context.Cfg.SystemDirectory());
    for (bool more = area.First(); more; more = area.Next()) {
        if (area.ReadAccess().Admits(context.User))
            items.push_back(itemOf(area));
    }
    return items;
}

struct AreaTextIds {
    TextId Request, NotAvailable, Header, List, Separator, Description1, Description2, Cursor, Key;
};

AreaTexts TextsOf(const TLanguage& language, const AreaTextIds& ids, char helpKey)
{
    return {.Request = language.Text(ids.Request),
            .NotAvailable = language.Text(ids.NotAvailable),
            .HelpKey = helpKey,
            .Header = language.Text(ids.Header),
            .Line = language.Text(ids.List),
            .Titles = language.Text(ids.Header),
            .Footer = language.Text(ids.Separator) + language.Text(ids.Description1) + language.Text(ids.Description2),
            .Cursor = language.Text(ids.Cursor),
            .Key = language.Text(ids.Key)};
}

AreaTexts NewAreaTexts(const TLanguage& language)
{
    const CodedText rule = IN_WHITE "\x19=\x0f  \x19=\x05  \x19=\x37\n";
    AreaTexts texts = MessageAreaTexts(language);
    texts.Titles = CodedText("\n" IN_LIGHT_GREEN "Conference       Msgs   Description\n") + rule;
    texts.Footer = rule + PickListKeysText() +
                   IN_LIGHT_GREEN "To highlight an area, use your " IN_LIGHT_CYAN "arrow keys" IN_LIGHT_GREEN
                                  ", " IN_LIGHT_CYAN "RETURN " IN_LIGHT_GREEN "selects it.";
    texts.Cursor = IN_BLACK_ON_GREY "%-15.15s" IN_YELLOW;
    texts.Key = IN_LIGHT_CYAN "%-15.15s" IN_YELLOW;
    return texts;
}

AreaItems AreasWithNewMessages(const BbsContext& context)
{
    AreaItems areas = ReadableMessageAreas(context);
    std::erase_if(areas, [](const AreaItem& area) { return !area.HasNewMessages; });
    return areas;
}

} // namespace

AreaItems ReadableMessageAreas(const BbsContext& context)
{
    return ReadableAreas<TMsgData>(context, [&](const MESSAGE& area) {
        const auto pointer = LastRead(context.User, area.Key);
        return AreaItem{.Key = area.Key.Str(),
                        .Count = area.ActiveMsgs,
                        .Display = area.Display.Str(),
                        .EchoTag = area.EchoTag.Str(),
                        .Newsgroup = area.Newsgroup.Str(),
                        .HasNewMessages = pointer && *pointer < area.LastMessage};
    });
}

AreaItems ReadableFileAreas(const BbsContext& context)
{
    return ReadableAreas<TFileData>(context, [](const FILES& area) {
        return AreaItem{.Key = area.Key.Str(), .Count = area.ActiveFiles, .Display = area.Display.Str()};
    });
}

AreaTexts MessageAreaTexts(const TLanguage& language)
{
    using enum TextId;
    return TextsOf(language,
                   {MessageAreaRequest, ConferenceNotAvailable, MessageAreaHeader, MessageAreaList,
                    MessageAreaSeparator, MessageAreaDescription1, MessageAreaDescription2, MessageAreaCursor,
                    MessageAreaKey},
                   language.HelpKey);
}

AreaTexts FileAreaTexts(const TLanguage& language)
{
    using enum TextId;
    return TextsOf(language,
                   {FileAreaRequest, FileAreaNotAvailable, FileAreaHeader, FileAreaList, FileAreaSeparator,
                    FileAreaDescription1, FileAreaDescription2, FileAreaCursor, FileAreaKey},
                   '?');
}

TMsgAreaListing::TMsgAreaListing(const BbsContext& context, std::string_view currentKey) :
    TAreaListing(context, MessageAreaTexts(context.Language), ReadableMessageAreas(context), currentKey)
{
}

TMsgNewAreaListing::TMsgNewAreaListing(const BbsContext& context, std::string_view currentKey) :
    TAreaListing(context, NewAreaTexts(context.Language), AreasWithNewMessages(context), currentKey)
{
}

TFileAreaListing::TFileAreaListing(const BbsContext& context, std::string_view currentKey) :
    TAreaListing(context, FileAreaTexts(context.Language), ReadableFileAreas(context), currentKey)
{
}
