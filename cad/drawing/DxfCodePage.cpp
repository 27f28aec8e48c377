#include "cad/drawing/DxfCodePage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kzev {

struct DxfCodePage::Letters {
    // The letter of each byte from 0x80, 0 where there is none.
    std::array<char32_t, 128> single {};
    std::array<bool, 128> lead {};
    // The letter of each pair of bytes, by its first byte from 0x80 and its second; empty without two-byte letters.
    std::vector<char32_t> pairs;
    // The bytes of each letter, for writing in the code page.
    std::unordered_map<char32_t, std::string> bytes;

    // Each letter's bytes from the tables above, the first of several that read as one letter.
    void noteBytes()
    {
        for (std::size_t b = 0; b < single.size(); ++b)
            if (single[b] != 0)
                bytes.try_emplace(single[b], 1, static_cast<char>(b + 0x80));
        for (std::size_t k = 0; k < pairs.size(); ++k)
            if (pairs[k] != 0)
                bytes.try_emplace(pairs[k], std::string { static_cast<char>(k / 256 + 0x80), static_cast<char>(k % 256) });
    }
};

namespace {

constexpr std::size_t kHigh = 0x80;
constexpr std::size_t kByteValues = 256;

// Code page 1252, the Western one AutoCAD writes by default, from 0x80 to 0x9F;
// above it is Latin-1. Its five unassigned bytes stand for the control codes of
// their numbers, as they always have here.
constexpr char32_t kCp1252High[32] { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

// The code pages a DXF header may name, by the C library's name for them. 1252 (and
// "ascii", under which old programs wrote Western letters) is read from its own table.
struct NamedPage {
    std::string_view dxf;
    const char* iconv;
};
constexpr NamedPage kPages[] {
    { "ANSI_874", "CP874" }, { "ANSI_932", "CP932" }, { "ANSI_936", "CP936" }, { "ANSI_949", "CP949" },
    { "ANSI_950", "CP950" }, { "ANSI_1250", "CP1250" }, { "ANSI_1251", "CP1251" }, { "ANSI_1253", "CP1253" },
    { "ANSI_1254", "CP1254" }, { "ANSI_1255", "CP1255" }, { "ANSI_1256", "CP1256" }, { "ANSI_1257", "CP1257" },
    { "ANSI_1258", "CP1258" }, { "ANSI_1361", "JOHAB" }, { "DOS437", "CP437" }, { "DOS850", "CP850" },
    { "DOS852", "CP852" }, { "DOS855", "CP855" }, { "DOS857", "CP857" }, { "DOS860", "CP860" }, { "DOS861", "CP861" },
    { "DOS862", "CP862" }, { "DOS863", "CP863" }, { "DOS864", "CP864" }, { "DOS865", "CP865" }, { "DOS866", "CP866" },
    { "DOS869", "CP869" }, { "DOS932", "CP932" }, { "ISO8859-1", "ISO-8859-1" }, { "ISO8859-2", "ISO-8859-2" },
    { "ISO8859-3", "ISO-8859-3" }, { "ISO8859-4", "ISO-8859-4" }, { "ISO8859-5", "ISO-8859-5" },
    { "ISO8859-6", "ISO-8859-6" }, { "ISO8859-7", "ISO-8859-7" }, { "ISO8859-8", "ISO-8859-8" },
    { "ISO8859-9", "ISO-8859-9" }, { "ISO8859-10", "ISO-8859-10" }, { "MACINTOSH", "MACINTOSH" }, { "BIG5", "BIG5" },
    { "GB2312", "GB2312" }, { "KSC5601", "EUC-KR" }, { "JOHAB", "JOHAB" },
};

bool sameUpper(std::string_view name, std::string_view upper)
{
    return name.size() == upper.size() && std::equal(name.begin(), name.end(), upper.begin(), [](char a, char b) {
        return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
    });
}

enum class Outcome { Letter, Begun, None };

// The one letter the bytes are in the code page; Begun when they only begin one.
Outcome convertOne(iconv_t cd, std::string_view bytes, char32_t& letter)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::array<unsigned char, 16> out {};
    char* outAt = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size();
    if (iconv(cd, &in, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1))
        return errno == EINVAL ? Outcome::Begun : Outcome::None;
    // A code page that waits for a combining mark (1255, 1258) gives its letter only when told to end.
    if (iconv(cd, nullptr, nullptr, &outAt, &outLeft) == static_cast<std::size_t>(-1) || outLeft != out.size() - 4)
        return Outcome::None;
    letter = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
    return Outcome::Letter;
}

// Every letter of the code page, from the C library; none when it cannot convert it.
std::shared_ptr<const DxfCodePage::Letters> lettersOf(const char* page)
{
    const iconv_t opened = iconv_open("UTF-32LE", page);
    if (opened == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    const std::unique_ptr<void, int (*)(iconv_t)> cd(opened, &iconv_close);
    auto letters = std::make_shared<DxfCodePage::Letters>();
    for (std::size_t b = kHigh; b < kByteValues; ++b) {
        const char byte = static_cast<char>(b);
        char32_t letter = 0;
        const Outcome outcome = convertOne(cd.get(), std::string_view(&byte, 1), letter);
        if (outcome == Outcome::Letter)
            letters->single[b - kHigh] = letter;
        letters->lead[b - kHigh] = outcome == Outcome::Begun;
        if (outcome != Outcome::Begun)
            continue;
        letters->pairs.resize(kHigh * kByteValues);
        for (std::size_t second = 0; second < kByteValues; ++second) {
            const std::array<char, 2> pair { byte, static_cast<char>(second) };
            if (convertOne(cd.get(), std::string_view(pair.data(), 2), letter) == Outcome::Letter)
                letters->pairs[(b - kHigh) * kByteValues + second] = letter;
        }
    }
    letters->noteBytes();
    return letters;
}

// The bytes of the UTF-8 letter at the place; 0 where none begins (a byte out of place, a letter cut short, one
// written longer than it is, half of a UTF-16 pair, beyond U+10FFFF).
std::size_t utf8LetterAt(std::string_view bytes, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80)
        return 1;
    const std::size_t length = lead >= 0xF8 || lead < 0xC0 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (length == 0 || at + length > bytes.size())
        return 0;
    unsigned code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    constexpr unsigned kLeast[] { 0, 0, 0x80, 0x800, 0x10000 };
    const bool surrogate = code >= 0xD800 && code < 0xE000;
    return code < kLeast[length] || code > 0x10FFFF || surrogate ? 0 : length;
}

} // namespace

void appendUtf8(std::string& out, char32_t letter)
{
    const auto code = static_cast<unsigned>(letter);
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

DxfCodePage DxfCodePage::utf8() { return DxfCodePage(nullptr, {}); }

DxfCodePage DxfCodePage::western()
{
    static const std::shared_ptr<const Letters> letters = [] {
        auto made = std::make_shared<Letters>();
        for (std::size_t b = kHigh; b < kByteValues; ++b)
            made->single[b - kHigh] = b < 0xA0 ? kCp1252High[b - kHigh] : static_cast<char32_t>(b);
        made->noteBytes();
        return made;
    }();
    return DxfCodePage(letters, "ANSI_1252");
}

std::optional<DxfCodePage> DxfCodePage::named(std::string_view name)
{
    if (sameUpper(name, "ANSI_1252") || sameUpper(name, "ASCII"))
        return western();
    const auto* page = std::ranges::find_if(kPages, [name](const NamedPage& p) { return sameUpper(name, p.dxf); });
    if (page == std::end(kPages))
        return std::nullopt;
    // Made once for the program (a file may name its code page over and over), and never changed after.
    static std::mutex guard;
    static std::map<std::string_view, std::shared_ptr<const Letters>> made;
    const std::scoped_lock lock(guard);
    auto [at, added] = made.try_emplace(page->dxf);
    if (added)
        at->second = lettersOf(page->iconv);
    if (!at->second)
        return std::nullopt;
    return DxfCodePage(at->second, page->dxf);
}

bool DxfCodePage::leadByte(unsigned char byte) const { return m_letters && byte >= kHigh && m_letters->lead[byte - kHigh]; }

std::size_t DxfCodePage::letterBytes(std::string_view bytes, std::size_t at) const
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 1;
    if (!m_letters)
        length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    else if (leadByte(lead))
        length = 2;
    return std::min(length, bytes.size() - at);
}

std::size_t DxfCodePage::withoutLetter(std::string_view bytes) const
{
    std::size_t missing = 0;
    if (!m_letters) {
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t length = utf8LetterAt(bytes, at);
            missing += length == 0 ? 1 : 0;
            at += std::max<std::size_t>(length, 1);
        }
        return missing;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < kHigh)
            continue;
        char32_t letter = m_letters->single[byte - kHigh];
        if (m_letters->lead[byte - kHigh] && at + 1 < bytes.size()) {
            letter = m_letters->pairs[(byte - kHigh) * kByteValues + static_cast<unsigned char>(bytes[at + 1])];
            if (letter != 0)
                ++at;
        }
        missing += letter == 0 ? 1 : 0;
    }
    return missing;
}

std::string DxfCodePage::bytesOf(char32_t letter) const
{
    if (!m_letters) {
        std::string utf8;
        appendUtf8(utf8, letter);
        return utf8;
    }
    const auto found = m_letters->bytes.find(letter);
    return found == m_letters->bytes.end() ? std::string() : found->second;
}

std::string DxfCodePage::toUtf8(std::string_view bytes) const
{
    if (!m_letters) {
        std::string out;
        out.reserve(bytes.size());
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t length = utf8LetterAt(bytes, at);
            out += length == 0 ? std::string_view("?") : bytes.substr(at, length);
            at += std::max<std::size_t>(length, 1);
        }
        return out;
    }
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < kHigh) {
            out += static_cast<char>(byte);
            continue;
        }
        char32_t letter = m_letters->single[byte - kHigh];
        // A first byte without a second that makes a letter with it is no letter, and the byte after it is its own.
        if (m_letters->lead[byte - kHigh] && at + 1 < bytes.size()) {
            const auto second = static_cast<unsigned char>(bytes[at + 1]);
            letter = m_letters->pairs[(byte - kHigh) * kByteValues + second];
            if (letter != 0)
                ++at;
        }
        if (letter == 0)
            out += '?';
        else
            appendUtf8(out, letter);
    }
    return out;
}

} // namespace kzev
