#include "cad/drawing/DxfShownText.h"

#include "cad/drawing/DxfCodePage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

namespace kzev {

namespace {

struct SpecialCode {
    char code;
    std::string_view shown;
};
constexpr SpecialCode kSpecialCodes[] { { 'c', "⌀" }, { 'd', "°" }, { 'p', "±" }, { '%', "%" }, { 'u', "" },
    { 'o', "" } };

// "\M+nXXXX": the code page of its digit n, and the letter's two bytes in it.
constexpr std::size_t kMultibyteEscape = 8;
constexpr std::array<std::string_view, 5> kEscapePages { "ANSI_932", "ANSI_950", "ANSI_949", "ANSI_1361", "ANSI_936" };

// The letter a \M+nXXXX at the start stands for; none when it is none.
std::optional<std::string> multibyteLetter(std::string_view text)
{
    if (!text.starts_with("\\M+") || text.size() < kMultibyteEscape || text[3] < '1' || text[3] > '5')
        return std::nullopt;
    unsigned bytes = 0;
    const char* digits = text.data() + 4;
    const auto [end, error] = std::from_chars(digits, text.data() + kMultibyteEscape, bytes, 16);
    if (error != std::errc() || end != text.data() + kMultibyteEscape || !std::isxdigit(static_cast<unsigned char>(*digits)))
        return std::nullopt;
    const std::optional<DxfCodePage> page = DxfCodePage::named(kEscapePages[static_cast<std::size_t>(text[3] - '1')]);
    const std::array<char, 2> pair { static_cast<char>(bytes >> 8), static_cast<char>(bytes & 0xFF) };
    if (!page || !page->leadByte(static_cast<unsigned char>(pair[0])))
        return std::nullopt;
    std::string letter = page->toUtf8(std::string_view(pair.data(), pair.size()));
    if (letter == "?")
        return std::nullopt;
    return letter;
}

// A paragraph text's format codes that run to their semicolon and show nothing: a font, a height, a width, a
// slant, a spacing, an alignment, a colour, a paragraph's indents.
constexpr std::string_view kFormatToSemicolon = "fFHWQTACcpX";
// Its switches of two letters that show nothing: underline, overline and strike-through on and off, a new column.
constexpr std::string_view kSwitches = "LlOoKkN";

// The paragraph's format code at the start as shown; none when there is none there. `length` is its bytes.
std::optional<std::string> formatCode(std::string_view text, std::size_t& length)
{
    if (text.empty())
        return std::nullopt;
    // Braces group a format; only an escaped one is shown.
    if (text[0] == '{' || text[0] == '}') {
        length = 1;
        return std::string();
    }
    if (text.size() < 2 || text[0] != '\\')
        return std::nullopt;
    const char code = text[1];
    length = 2;
    if (code == '{' || code == '}')
        return std::string(1, code);
    if (code == '~')
        return std::string("\u00A0");
    if (kSwitches.find(code) != std::string_view::npos)
        return std::string();
    const std::size_t end = text.find(';');
    if (end == std::string_view::npos)
        return std::nullopt;
    if (kFormatToSemicolon.find(code) != std::string_view::npos) {
        length = end + 1;
        return std::string();
    }
    // A stacked fraction or tolerance: its two parts on one line, over a slash.
    if (code == 'S') {
        length = end + 1;
        std::string stacked(text.substr(2, end - 2));
        for (char& c : stacked)
            if (c == '^' || c == '#')
                c = '/';
        return stacked;
    }
    return std::nullopt;
}

} // namespace

std::string shownDxfText(std::string_view text, bool paragraph)
{
    // Most texts hold none of them.
    if (text.find_first_of(paragraph ? "%\\{}" : "%\\") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        if (paragraph && rest.starts_with("\\\\")) {
            out += '\\';
            at += 2;
            continue;
        }
        std::size_t length = 0;
        if (const std::optional<std::string> shown = paragraph ? formatCode(rest, length) : std::nullopt) {
            out += *shown;
            at += length;
            continue;
        }
        if (const std::optional<std::string> letter = multibyteLetter(rest)) {
            out += *letter;
            at += kMultibyteEscape;
            continue;
        }
        const auto* special = rest.starts_with("%%") && rest.size() >= 3
            ? std::ranges::find(kSpecialCodes, static_cast<char>(std::tolower(static_cast<unsigned char>(rest[2]))),
                  &SpecialCode::code)
            : std::end(kSpecialCodes);
        if (special != std::end(kSpecialCodes)) {
            out += special->shown;
            at += 3;
            continue;
        }
        out += text[at];
        ++at;
    }
    return out;
}

} // namespace kzev
