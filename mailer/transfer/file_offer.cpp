/*
 * Writes and reads the text in which a sender announces a file, with the size in decimal but the
 * time in octal.
 */
#include "mailer/transfer/file_offer.h"

#include "records/support/format.h"
#include "records/support/text.h"

std::string EncodeFileOffer(const FileOffer& offer)
{
    return offer.Name + '\0' + Format("%lu %lo %o", offer.Size, offer.Modified, offer.Mode);
}

FileOffer ParseFileOffer(std::string_view bytes)
{
    const auto fields = SplitFields(bytes, '\0');
    std::string_view numbers = fields.size() > 1 ? fields[1] : "";
    // A time of "1750" is read as 1000, and a size of 5000000000 is cut to 4294967295.
    const int64_t size = LeadingNumber(NextWord(numbers));
    const int64_t modified = LeadingNumber(NextWord(numbers), 8);
    return {.Name = std::string(fields.empty() ? "" : BareName(fields[0])),
            .Size = static_cast<uint32_t>(std::clamp<int64_t>(size, 0, UINT32_MAX)),
            .Modified = std::clamp<int64_t>(modified, 0, UINT32_MAX)};
}

std::string_view BareName(std::string_view path)
{
    return path.substr(path.find_last_of("/\\:") + 1);
}
