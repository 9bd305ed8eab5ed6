#include "records/caller/language_texts.h"

std::span<const BuiltInText> BuiltInTexts()
{
    static const BuiltInText texts[] = {{TextId::Yes, "Yes", "YES"}};
    return texts;
}
