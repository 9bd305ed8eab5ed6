// The files below sample/files. Display files and menus are kept there as UTF-8, so that they can be read and drawn
// in any editor.

#include "records/support/file.h"
#include "records/support/path.h"
#include "sample/menu_source.h"
#include "sample/sample.h"
#include "window/screen/code_page.h"

namespace {

constexpr uint8_t FirstHighByte = 0x80;

char16_t TakeCharacter(std::string_view& utf8)
{
    const auto lead = static_cast<uint8_t>(utf8.front());
    const std::string_view bytes = utf8.substr(0, lead < FirstHighByte ? 1 : lead < 0xE0 ? 2 : 3);
    utf8.remove_prefix(bytes.size());

    char16_t character = bytes.size() == 1 ? lead : lead & (0x7F >> bytes.size());
    for (const char byte : bytes.substr(1))
        character = static_cast<char16_t>(character << 6 | (byte & 0x3F));
    return character;
}

// Nothing when the text holds a character that a caller could not be sent.
std::optional<std::string> ToCodePage(std::string_view utf8)
{
    std::u16string high;
    for (int byte = FirstHighByte; byte <= UINT8_MAX; ++byte)
        high += UnicodeOf(static_cast<char>(byte));

    std::string text;
    while (!utf8.empty()) {
        const char16_t character = TakeCharacter(utf8);
        const size_t index = high.find(character);
        if (character >= FirstHighByte && index == std::u16string::npos)
            return std::nullopt;
        text += static_cast<char>(character < FirstHighByte ? character : FirstHighByte + index);
    }
    return text;
}

// A display file brings its own carriage returns.
std::string WithReturns(std::string_view text)
{
    std::string result;
    for (const char c : text)
        result.append(c == '\n' ? "\r" : "") += c;
    return result;
}

bool Write(const std::string& path, std::string_view contents)
{
    const std::string_view extension = ExtensionOf(path);
    if (extension != ".mec" && extension != ".menu")
        return ReplaceFile(path, contents, PublicFile);

    const auto text = ToCodePage(contents);
    if (extension == ".mec")
        return text && ReplaceFile(path, WithReturns(*text), PublicFile);

    const std::string stem = path.substr(0, path.size() - extension.size());
    const auto menu = text ? CompileMenu(FileNameOf(stem), *text) : std::nullopt;
    return menu && menu->SaveFile(stem + ".mnu");
}

} // namespace

bool WriteEmbeddedFiles(const TConfig& config)
{
    return std::ranges::all_of(EmbeddedFiles(), [&](const EmbeddedFile& file) {
        const std::string path = config.InSystemDirectory(file.Path);
        return BuildPath(DirectoryOf(path)) && Write(path, file.Contents);
    });
}
