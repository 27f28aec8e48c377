#include "cad/drawing/DxfText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <optional>

namespace kzev {

namespace {

// No drawing of a building comes near this.
constexpr double kLargestValue = 1e12;

// The halves of a letter beyond the first 65,536 in UTF-16.
constexpr unsigned kHighSurrogate = 0xD800;
constexpr unsigned kLowSurrogate = 0xDC00;
constexpr unsigned kSurrogateEnd = 0xE000;

} // namespace

std::string encodeDxfText(const std::string& utf8, const DxfCodePage& page, DxfTextWritten* written, bool paragraph)
{
    // Most names and texts are plain ASCII on one line: nothing to turn.
    if (std::ranges::all_of(utf8, [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\n'; }))
        return utf8;
    std::string encoded;
    encoded.reserve(utf8.size());
    const auto escape = [&encoded](unsigned half) {
        char written[16];
        std::snprintf(written, sizeof written, "\\U+%04X", half);
        encoded += written;
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            encoded += lead == '\n' ? std::string_view("\\P") : std::string_view(&utf8[at], 1);
            ++at;
            continue;
        }
        const std::size_t length = lead >= 0xF8 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        unsigned code = lead & (0x7F >> length);
        bool whole = length > 1 && at + length <= utf8.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[at + k]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // A byte that begins no letter is none.
        if (!whole) {
            encoded += '?';
            ++at;
            continue;
        }
        at += length;
        constexpr unsigned kLastLetter = 0x10FFFF;
        if (code < 0x80 || code > kLastLetter || (code >= kHighSurrogate && code < kSurrogateEnd)) {
            encoded += '?';
            continue;
        }
        if (const std::string bytes = page.bytesOf(code); !bytes.empty()) {
            encoded += bytes;
            continue;
        }
        // A letter the code page lacks goes out as \U+XXXX, which readers turn back into it; one beyond the first
        // 65,536 as the two halves UTF-16 writes it in, as the escape holds four digits.
        if (written) {
            ++written->escaped;
            std::size_t backslashes = 0;
            while (backslashes < encoded.size() && encoded[encoded.size() - 1 - backslashes] == '\\')
                ++backslashes;
            written->misread = written->misread || (paragraph && backslashes % 2 == 1);
        }
        if (code <= 0xFFFF) {
            escape(code);
        } else {
            escape(kHighSurrogate + ((code - 0x10000) >> 10));
            escape(kLowSurrogate + ((code - 0x10000) & 0x3FF));
        }
    }
    return encoded;
}

namespace {

// The letter of a \U+XXXX at the place, none when there is none.
constexpr std::size_t kEscapeLength = 7;
std::optional<unsigned> escapeAt(std::string_view text, std::size_t at)
{
    if (text.compare(at, 3, "\\U+") != 0 || at + kEscapeLength > text.size())
        return std::nullopt;
    unsigned code = 0;
    const auto [end, error] = std::from_chars(text.data() + at + 3, text.data() + at + kEscapeLength, code, 16);
    if (error != std::errc() || end != text.data() + at + kEscapeLength)
        return std::nullopt;
    return code;
}

// A paragraph text breaks its lines at "\P"; in a name or a one-line text it is two letters.
std::string decode(std::string_view text, const DxfCodePage& page, bool paragraph)
{
    std::string out;
    std::string run;
    const auto flush = [&] {
        // Plain ASCII reads the same in every code page (and most texts are).
        if (std::all_of(run.begin(), run.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            out += run;
        else
            out += page.toUtf8(run);
        run.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A letter of two bytes is one: its second byte may be a backslash that begins nothing.
        if (page.leadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            run += text.substr(i, 2);
            ++i;
            continue;
        }
        // A backslash of a paragraph text written as one: what follows it is no escape.
        if (paragraph && text.compare(i, 2, "\\\\") == 0) {
            run += "\\\\";
            ++i;
            continue;
        }
        if (paragraph && text.compare(i, 2, "\\P") == 0) {
            run += '\n';
            ++i;
            continue;
        }
        if (const std::optional<unsigned> code = escapeAt(text, i)) {
            flush();
            i += kEscapeLength - 1;
            const std::optional<unsigned> low = escapeAt(text, i + 1);
            if (*code >= kHighSurrogate && *code < kLowSurrogate && low && *low >= kLowSurrogate && *low < kSurrogateEnd) {
                appendUtf8(out, 0x10000 + ((*code - kHighSurrogate) << 10) + (*low - kLowSurrogate));
                i += kEscapeLength;
            } else if (*code >= kHighSurrogate && *code < kSurrogateEnd) {
                // Half a letter is none: UTF-8 has no room for it.
                out += '?';
            } else {
                appendUtf8(out, *code);
            }
            continue;
        }
        run += text[i];
    }
    flush();
    return out;
}

} // namespace

std::string decodeDxfText(const std::string& text, const DxfCodePage& page) { return decode(text, page, true); }

std::string decodeDxfLine(std::string_view text, const DxfCodePage& page)
{
    // Most names are plain ASCII without an escape: nothing to turn.
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\\'; }))
        return std::string(text);
    return decode(text, page, false);
}

namespace {

// A paragraph text's format codes that run to their semicolon: a font, a height, a width, a colour, a stack...
constexpr std::string_view kToSemicolon = "fFHWQTACcpS";
// "\M+nXXXX": a letter of two bytes of an Asian code page.
constexpr std::size_t kMultibyteEscape = 8;

// The bytes of the letter, escape or special code at the place of a text as written, which no piece splits.
std::size_t wholeAt(std::string_view text, std::size_t at, std::size_t most, const DxfCodePage& page)
{
    // A letter of two bytes (or of UTF-8) is one, whatever its second byte is.
    if (static_cast<unsigned char>(text[at]) >= 0x80)
        return page.letterBytes(text, at);
    if (const std::optional<unsigned> code = escapeAt(text, at)) {
        // A letter beyond the first 65,536 is its two halves.
        const std::optional<unsigned> low = escapeAt(text, at + kEscapeLength);
        const bool halves = *code >= kHighSurrogate && *code < kLowSurrogate && low && *low >= kLowSurrogate
            && *low < kSurrogateEnd;
        return halves ? 2 * kEscapeLength : kEscapeLength;
    }
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("\\M+") && rest.size() >= kMultibyteEscape)
        return kMultibyteEscape;
    if (rest.size() >= 2 && rest[0] == '\\') {
        const std::size_t end = rest.find(';');
        if (kToSemicolon.find(rest[1]) != std::string_view::npos && end != std::string_view::npos && end < most)
            return end + 1;
        return 2;
    }
    // "%%c", "%%d", "%%p", "%%%"... and "%%nnn".
    constexpr std::size_t kNumbered = 5;
    if (rest.starts_with("%%") && rest.size() >= 3) {
        const bool numbered = rest.size() >= kNumbered
            && std::all_of(rest.begin() + 2, rest.begin() + kNumbered, [](char c) { return c >= '0' && c <= '9'; });
        return numbered ? kNumbered : 3;
    }
    return 1;
}

} // namespace

std::vector<std::string_view> dxfTextPieces(std::string_view text, std::size_t most, const DxfCodePage& page)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = std::min(wholeAt(text, at, most, page), text.size() - at);
        if (at + length - start > most && at > start) {
            pieces.push_back(text.substr(start, at - start));
            start = at;
        }
        at += length;
        // Only a format code longer than a piece itself is cut.
        for (; at - start > most; start += most)
            pieces.push_back(text.substr(start, most));
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

bool layoutBlockName(std::string_view name)
{
    const auto startsWith = [name](std::string_view prefix) {
        return name.size() >= prefix.size()
            && std::equal(prefix.begin(), prefix.end(), name.begin(),
                [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return startsWith("*paper_space") || (startsWith("*model_space") && name.size() == 12);
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool standardLinetype(std::string_view name)
{
    return sameName(name, "BYBLOCK") || sameName(name, "BYLAYER") || sameName(name, "CONTINUOUS");
}

bool saneDxfValue(double value) { return std::isfinite(value) && std::abs(value) <= kLargestValue; }

bool saneDxfEntity(const DrawingEntity& e)
{
    for (const DrawingPoint& p : e.points)
        if (!saneDxfValue(p.x) || !saneDxfValue(p.y) || !saneDxfValue(p.z))
            return false;
    for (const DrawingAttribute& a : e.attributes)
        if (!saneDxfValue(a.height) || !saneDxfValue(a.scaleFactor))
            return false;
    return saneDxfValue(e.height) && saneDxfValue(e.rotation) && saneDxfValue(e.boxWidth)
        && saneDxfValue(e.scale[0]) && saneDxfValue(e.scale[1]) && saneDxfValue(e.scale[2])
        && saneDxfValue(e.normal.x) && saneDxfValue(e.normal.y) && saneDxfValue(e.normal.z);
}

} // namespace kzev
