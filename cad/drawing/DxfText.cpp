#include "cad/drawing/DxfText.h"

#include "platform/Codepage1250.h"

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

void putUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | ((code >> 12) & 0x0F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | ((code >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The halves of a letter beyond the first 65,536 in UTF-16.
constexpr unsigned kHighSurrogate = 0xD800;
constexpr unsigned kLowSurrogate = 0xDC00;
constexpr unsigned kSurrogateEnd = 0xE000;

// Code page 1252, the Western one AutoCAD writes by default, from 0x80 to 0x9F;
// above it is Latin-1.
constexpr unsigned kCp1252High[32] { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

unsigned cp1252Code(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c; }

} // namespace

std::string encodeDxfText(const std::string& utf8)
{
    // Most names and texts are plain ASCII on one line: nothing to turn.
    if (std::ranges::all_of(utf8, [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\n'; }))
        return utf8;
    std::string out;
    for (const char c : utf8)
        out += c == '\n' ? std::string("\\P") : std::string(1, c);
    std::string encoded = utf8ToCp1250(out);
    // Every letter had its byte in the code page (the common case): no question mark stands for one.
    if (std::ranges::count(encoded, '?') == std::ranges::count(out, '?'))
        return encoded;
    // A letter the code page lacks goes out as \U+XXXX, which readers turn back into it.
    encoded.clear();
    for (std::size_t at = 0; at < out.size();) {
        const auto lead = static_cast<unsigned char>(out[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string letter = out.substr(at, length);
        at += length;
        const std::string byte = length == 1 ? letter : utf8ToCp1250(letter);
        if (byte != "?" || letter == "?" || letter.size() != length) {
            encoded += byte;
            continue;
        }
        unsigned code = lead & (0x7F >> length);
        for (std::size_t k = 1; k < letter.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(letter[k]) & 0x3F);
        // One beyond the first 65,536 as the two halves UTF-16 writes it in, as the escape holds four digits.
        const auto escape = [&encoded](unsigned half) {
            char written[16];
            std::snprintf(written, sizeof written, "\\U+%04X", half);
            encoded += written;
        };
        constexpr unsigned kLastLetter = 0x10FFFF;
        if (code > kLastLetter || (code >= kHighSurrogate && code < kSurrogateEnd)) {
            encoded += '?';
        } else if (code <= 0xFFFF) {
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
std::string decode(std::string_view text, DxfTextEncoding encoding, bool paragraph)
{
    std::string out;
    std::string run;
    const auto flush = [&] {
        // Plain ASCII reads the same in every code page (and most texts are).
        if (std::all_of(run.begin(), run.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            out += run;
        else if (encoding == DxfTextEncoding::Cp1250)
            out += cp1250ToUtf8(run);
        else if (encoding == DxfTextEncoding::Utf8)
            out += run;
        else
            for (const char c : run)
                putUtf8(out, cp1252Code(static_cast<unsigned char>(c)));
        run.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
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
                putUtf8(out, 0x10000 + ((*code - kHighSurrogate) << 10) + (*low - kLowSurrogate));
                i += kEscapeLength;
            } else if (*code >= kHighSurrogate && *code < kSurrogateEnd) {
                // Half a letter is none: UTF-8 has no room for it.
                out += '?';
            } else {
                putUtf8(out, *code);
            }
            continue;
        }
        run += text[i];
    }
    flush();
    return out;
}

} // namespace

std::string decodeDxfText(const std::string& text, DxfTextEncoding encoding) { return decode(text, encoding, true); }

std::string decodeDxfLine(std::string_view text, DxfTextEncoding encoding)
{
    // Most names are plain ASCII without an escape: nothing to turn.
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\\'; }))
        return std::string(text);
    return decode(text, encoding, false);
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
