/*
 * Checks the binary archive format: fixed-width little-endian numbers, text stored one byte per
 * character in code page 1250 behind a length prefix, counts that escape to wider forms, and
 * object arrays led by a four-byte count. Each test stores through an archive made by forStoring,
 * compares bytes() with the expected stream, then reads the same bytes back through forLoading and
 * expects remaining() to reach zero. A read past the end, or a count larger than the bytes left,
 * must throw ArchiveError rather than allocate. A scoped object overrides the global file version
 * and puts the earlier value back.
 */
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

using kzev::Archive;
using kzev::ArchiveError;

namespace {

// Stores one string and returns the whole stream: the length prefix followed by the text.
std::vector<std::uint8_t> storedText(const std::string& text)
{
    Archive ar = Archive::forStoring();
    ar.writeString(text);
    return ar.bytes();
}

} // namespace

TEST(ArchiveTest, NumbersAreLittleEndian)
{
    Archive ar = Archive::forStoring();
    ar.writeLong(-2);
    ar.writeDword(0x01020304u);
    ar.writeWord(0xABCD);
    ar.writeDouble(1.0);
    // -2 is FE FF FF FF in two's complement, the dword and the word follow low byte first, and 1.0
    // is the IEEE 754 pattern 0x3FF0000000000000 written low byte first: 18 bytes in all.
    const std::vector<std::uint8_t> expected { 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xCD, 0xAB, 0, 0, 0, 0,
        0, 0, 0xF0, 0x3F };
    EXPECT_EQ(ar.bytes(), expected);

    Archive in = Archive::forLoading(ar.bytes());
    EXPECT_EQ(in.readLong(), -2);
    EXPECT_EQ(in.readDword(), 0x01020304u);
    EXPECT_EQ(in.readWord(), 0xABCD);
    EXPECT_EQ(in.readDouble(), 1.0);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(ArchiveTest, TextLengthForms)
{
    struct Case {
        const char* name;
        std::size_t length;
        std::vector<std::uint8_t> prefix;
    };
    // Traced: below 255 the length is one byte; 255 is 0xFF and then the word 0x00FF (FF 00);
    // 0xFFFE cannot be a word, because 0xFFFF is the next escape, so it becomes FF, FF FF and the
    // dword FE FF 00 00.
    const Case cases[] = {
        { "empty", 0, { 0x00 } },
        { "254 chars: one byte", 254, { 0xFE } },
        { "255 chars: 0xFF and a word", 255, { 0xFF, 0xFF, 0x00 } },
        { "0xFFFD chars: still a word", 0xFFFD, { 0xFF, 0xFD, 0xFF } },
        { "0xFFFE chars: 0xFF, 0xFFFF and a dword", 0xFFFE, { 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text(c.length, 'a');
        const auto bytes = storedText(text);
        // Each 'a' takes one byte, so the size is exactly the prefix plus the length.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
        Archive in = Archive::forLoading(bytes);
        EXPECT_EQ(in.readString(), text);
        EXPECT_EQ(in.remaining(), 0u);
    }
}

TEST(ArchiveTest, TextIsCodePage1250)
{
    const std::string czech = "Místnost žluťoučký kůň";
    const auto bytes = storedText(czech);
    // One byte per character in the file: 22 characters.
    ASSERT_EQ(bytes[0], 22);
    // Byte 0 is the length and byte 1 the 'M', so byte 2 is the accented letter that takes two
    // bytes in the UTF-8 source.
    EXPECT_EQ(bytes[2], 0xED); // í
    Archive in = Archive::forLoading(bytes);
    EXPECT_EQ(in.readString(), czech);
}

TEST(ArchiveTest, EmptyObjectArrayIsOneLong)
{
    struct Item {
        double value = 0;
        void Serialize(Archive& ar) { ar.io(value); }
    };
    std::vector<Item> none;
    Archive ar = Archive::forStoring();
    kzev::serializeArray(ar, none, 8);
    // An empty vector writes only its count, a zero long, and no elements.
    EXPECT_EQ(ar.bytes(), (std::vector<std::uint8_t> { 0, 0, 0, 0 }));

    std::vector<Item> two { { 1.5 }, { 2.5 } };
    Archive out = Archive::forStoring();
    kzev::serializeArray(out, two, 8);
    std::vector<Item> back;
    Archive in = Archive::forLoading(out.bytes());
    kzev::serializeArray(in, back, 8);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].value, 2.5);
}

TEST(ArchiveTest, ShortCountEscapesFrom0xFFFF)
{
    Archive ar = Archive::forStoring();
    ar.writeShortCount(3);
    ar.writeShortCount(0xFFFF);
    // 3 fits a word (03 00); 0xFFFF is itself the escape, so it is followed by the dword
    // 0x0000FFFF (FF FF 00 00).
    EXPECT_EQ(ar.bytes(), (std::vector<std::uint8_t> { 3, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0 }));
}

TEST(ArchiveTest, TruncatedInputThrowsAtEveryOffset)
{
    Archive ar = Archive::forStoring();
    ar.writeLong(1025);
    ar.writeString(std::string(300, 'x'));
    ar.writeDouble(3.5);
    const auto& full = ar.bytes();
    // The stream is 4 + 3 + 300 + 8 = 315 bytes, the 300 taking the 0xFF-and-word prefix; every
    // shorter cut, the empty one included, must fail somewhere in the three reads.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        Archive in = Archive::forLoading(std::span(full.data(), cut));
        EXPECT_THROW(
            {
                (void)in.readLong();
                (void)in.readString();
                (void)in.readDouble();
            },
            ArchiveError)
            << "cut at " << cut;
    }
}

TEST(ArchiveTest, CountLargerThanTheRestIsAnErrorNotAnAllocation)
{
    Archive ar = Archive::forStoring();
    ar.writeDword(0x7FFFFFFF);
    ar.writeDouble(1.0);
    Archive in = Archive::forLoading(ar.bytes());
    try {
        (void)in.readArrayCount(8);
        FAIL() << "expected an error";
    } catch (const ArchiveError& e) {
        // The reported offset is 4, the position just after the count, where the elements would
        // begin.
        EXPECT_EQ(e.offset(), 4u);
    }

    Archive huge = Archive::forStoring();
    // A text length escaped through both forms to 0xFFFFFFF0 with nothing after it must throw
    // instead of reserving about four gigabytes.
    huge.writeByte(0xFF);
    huge.writeWord(0xFFFF);
    huge.writeDword(0xFFFFFFF0u);
    Archive text = Archive::forLoading(huge.bytes());
    EXPECT_THROW((void)text.readString(), ArchiveError);
}

TEST(ArchiveTest, FileVersionStartsAtCurrentAndScopeRestoresIt)
{
    EXPECT_EQ(kzev::projectFileVersion(), 1026);
    {
        // The version is global; while this object lives it is 1015, and its destructor restores
        // 1026.
        kzev::ScopedFileVersion old(1015);
        EXPECT_EQ(kzev::projectFileVersion(), 1015);
    }
    EXPECT_EQ(kzev::projectFileVersion(), 1026);
}
