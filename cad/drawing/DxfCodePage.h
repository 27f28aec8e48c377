#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kzev {

/**
 * The code page the bytes above ASCII of a file's names and texts are in: UTF-8
 * (R2007 and later), or one a header's $DWGCODEPAGE names, whose letters the C
 * library's iconv gives. A code page of two-byte letters (Japanese, Chinese,
 * Korean) says which bytes begin one, as its second byte may be a backslash.
 */
class DxfCodePage {
public:
    /** UTF-8 itself. */
    [[nodiscard]] static DxfCodePage utf8();
    /** Code page 1252, in which a file naming none is read. */
    [[nodiscard]] static DxfCodePage western();
    /**
     * The code page a header names ("ANSI_1251", "DOS852", in any case); none
     * when it is none a DXF file may name or the C library cannot convert it.
     */
    [[nodiscard]] static std::optional<DxfCodePage> named(std::string_view name);

    [[nodiscard]] bool isUtf8() const { return !m_letters; }
    /** The name a header gives the code page ("ANSI_1251", "DOS866"), in capitals; empty for UTF-8. */
    [[nodiscard]] std::string_view name() const { return m_name; }
    /** Whether the byte begins a letter of two bytes. */
    [[nodiscard]] bool leadByte(unsigned char byte) const;
    /** The bytes of the letter that begins at the place: 1, 2 for a letter of two bytes (or of UTF-8) and so on. */
    [[nodiscard]] std::size_t letterBytes(std::string_view bytes, std::size_t at) const;
    /** The bytes in UTF-8; a byte or pair of bytes the code page has no letter for (of UTF-8: out of place) is "?". */
    [[nodiscard]] std::string toUtf8(std::string_view bytes) const;
    /** How many bytes (or pairs of bytes) above ASCII have no letter in the code page, which toUtf8 makes "?". */
    [[nodiscard]] std::size_t withoutLetter(std::string_view bytes) const;
    /** The letter (above ASCII) in the code page's bytes; empty when the code page has none for it. */
    [[nodiscard]] std::string bytesOf(char32_t letter) const;

    struct Letters;

private:
    DxfCodePage(std::shared_ptr<const Letters> letters, std::string_view name)
        : m_letters(std::move(letters))
        , m_name(name)
    {
    }
    // Shared by every reading of the code page, never changed once made; none for UTF-8.
    std::shared_ptr<const Letters> m_letters;
    std::string_view m_name;
};

/** Appends the letter to the UTF-8 text. */
void appendUtf8(std::string& out, char32_t letter);

} // namespace kzev
