/*
 * Checks the platform layer's text helpers: conversion between UTF-8 and code page 1250, number
 * parsing and printing that ignore the locale, token splitting, UTF-8 prefixes that keep whole
 * letters, and trimming of blanks. Each test calls the free kzev functions with literal inputs and
 * compares exact results. The locale test changes the process's LC_NUMERIC and restores it before
 * its last check. The converter test runs conversions from a thread_local destructor on a thread
 * of its own.
 */
#include "platform/Codepage1250.h"
#include "platform/TextUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>
#include <utility>

TEST(Codepage1250Test, RoundTripOfCzechText)
{
    // The text has 22 letters, several outside ASCII; each takes one byte in code page 1250, so
    // the converted string's size equals the letter count, while the UTF-8 form is longer.
    const std::string text = "Místnost žluťoučký kůň";
    const std::string cp = kzev::utf8ToCp1250(text);
    EXPECT_EQ(cp.size(), 22u);
    EXPECT_EQ(kzev::cp1250ToUtf8(cp), text);
}

TEST(Codepage1250Test, UnmappableCharactersBecomeQuestionMarks)
{
    // The literal is split so that the hex escape ends after 0x80; written as one literal, "\x80b"
    // would be read as a single longer escape, because 'b' is a hex digit.
    EXPECT_EQ(kzev::utf8ToCp1250("a€b"), "a\x80"
                                         "b"); // the euro sign exists in 1250
    // A character with no code page 1250 form becomes one '?', however many UTF-8 bytes it takes.
    EXPECT_EQ(kzev::utf8ToCp1250("x漢y"), "x?y");
    // A multi-byte sequence cut off at the end of the text also gives one '?', rather than a
    // dropped byte or an error.
    EXPECT_EQ(kzev::utf8ToCp1250("bad\xC3"), "bad?");
    // The reverse direction does the same: a byte with no assigned character becomes '?'.
    EXPECT_EQ(kzev::cp1250ToUtf8("a\x81z"), "a?z"); // 0x81 is unassigned
}

TEST(Codepage1250Test, ConvertsInADestructorThatRunsAfterTheThreadsConverterWent)
{
    // At exit the thread's own objects go first; a document saving its font name in its
    // destructor then converts after the kept converter is gone.
    std::string toCp1250;
    std::string toUtf8;
    // The lambda captures both strings by reference; join() waits until the thread has ended and
    // its thread_local destructors have run, so the strings are filled before the checks below
    // read them.
    std::thread([&] {
        struct LateUser {
            std::string* toCp1250;
            std::string* toUtf8;
            ~LateUser()
            {
                *toCp1250 = kzev::utf8ToCp1250("Kancelář");
                *toUtf8 = kzev::cp1250ToUtf8("Kancel\xE1\xF8");
            }
        };
        // thread_local objects are destroyed in the reverse order of their construction, so
        // constructing late before the first conversion makes its destructor run after any
        // thread_local object that the conversions below first touch.
        thread_local LateUser late { &toCp1250, &toUtf8 }; // made first, so it goes last
        // These conversions run while late is alive, so any per-thread state they build is
        // constructed after it and destroyed before its destructor converts.
        EXPECT_EQ(kzev::utf8ToCp1250("ř"), "\xF8");
        EXPECT_EQ(kzev::cp1250ToUtf8("\xF8"), "ř");
    }).join();
    EXPECT_EQ(toCp1250, "Kancel\xE1\xF8");
    EXPECT_EQ(toUtf8, "Kancelář");
}

TEST(TextUtilTest, StrToDouble)
{
    struct Case {
        const char* text;
        double value;
    };
    // Comma and point both serve as the decimal separator, leading blanks are skipped, parsing
    // stops at the first character that is not part of the number ("-2,25m" gives -2.25), and a
    // text that does not start with a number gives 0.
    const Case cases[] = { { "1,5", 1.5 }, { "1.5", 1.5 }, { "abc", 0.0 }, { "", 0.0 }, { "-2,25m", -2.25 },
        { "  3", 3.0 } };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(kzev::StrToDouble(c.text), c.value) << c.text;
}

TEST(TextUtilTest, StrToInt32KeepsToTheRangeOfAWorkbookField)
{
    EXPECT_EQ(kzev::StrToInt32("36"), 36);
    // Text after the digits is ignored, as with StrToDouble.
    EXPECT_EQ(kzev::StrToInt32("-7 W"), -7);
    // A value beyond the 32-bit range is clamped to the nearest end instead of wrapping.
    EXPECT_EQ(kzev::StrToInt32("99999999999"), 2147483647);
    // The minimum is written as -2147483647 - 1 because 2147483648 alone does not fit in an int
    // literal.
    EXPECT_EQ(kzev::StrToInt32("-99999999999999999999"), -2147483647 - 1);
    EXPECT_EQ(kzev::StrToInt32("nic"), 0);
}

TEST(TextUtilTest, FormattingIgnoresTheUserLocale)
{
    // A Czech user locale would print a decimal comma; files need a point.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The string that setlocale returns may be overwritten by the next setlocale call, so it is
    // copied into saved before the locale changes; a null result falls back to "C".
    const std::string saved = previous ? previous : "C";
    // If neither locale is installed, both calls fail and the checks below run under the previous
    // locale; they still pass, but then show nothing about a comma locale.
    if (std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8") == nullptr)
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(kzev::formatC("%1.3lf", 2.5), "2.500");
    // 2.5 prints as "2": printf rounds this halfway value to even.
    EXPECT_EQ(kzev::formatC("%1.0lf", 2.5), "2");
    EXPECT_DOUBLE_EQ(kzev::StrToDouble("2.75"), 2.75);
    // The locale is restored before the last check, so that check does not depend on whether a
    // comma locale was found.
    std::setlocale(LC_NUMERIC, saved.c_str());
    // 300 letters plus ":7" make 302 characters, so formatC has to return output longer than a
    // small fixed buffer.
    EXPECT_EQ(kzev::formatC("%s:%d", std::string(300, 'a').c_str(), 7).size(), 302u);
}

TEST(TextUtilTest, GetToken)
{
    struct Case {
        const char* name;
        const char* source;
        int index;
        const char* separator;
        const char* token;
        bool separatorKept;
    };
    // The separator is passed by reference, and GetToken empties it when the index lies past the
    // last token; that is how a caller learns the tokens have run out. A trailing separator makes
    // an empty last token that still counts as present.
    const Case cases[] = {
        { "first of three", "a;bb;ccc", 0, ";", "a", true },
        { "third of three", "a;bb;ccc", 2, ";", "ccc", true },
        { "beyond the last", "a;bb;ccc", 3, ";", "", false },
        { "no separator, index 0", "whole", 0, ";", "whole", true },
        { "no separator, index 1", "whole", 1, ";", "", false },
        { "trailing separator", "a;b;", 2, ";", "", true },
        { "longer separator", "x, y, z", 1, ", ", "y", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string separator = c.separator;
        EXPECT_EQ(kzev::GetToken(c.source, c.index, separator), c.token);
        // separatorKept is true exactly when the separator should still be non-empty after the
        // call.
        EXPECT_EQ(separator.empty(), !c.separatorKept);
    }
}

TEST(TextUtilTest, GetTokenLoopEndsOnEmptiedSeparator)
{
    std::vector<std::string> fields;
    std::string separator = "\t";
    // The loop has no bound of its own; the emptied separator is its only exit, so the token
    // returned on that last call is dropped and never pushed.
    for (int i = 0;; ++i) {
        std::string token = kzev::GetToken("1\t2\t3", i, separator);
        if (separator.empty())
            break;
        fields.push_back(token);
    }
    EXPECT_EQ(fields, (std::vector<std::string> { "1", "2", "3" }));
}

TEST(TextUtilTest, Utf8PrefixNeverCutsALetter)
{
    struct Case {
        std::string text;
        std::size_t bytes;
        std::string expected;
    };
    // utf8Prefix keeps at most the given number of bytes and backs off to the start of a letter
    // when the cut would fall inside one. For "abč" and 3 bytes, byte 3 is the first of č's two
    // bytes, so only "ab" remains; a limit beyond the text returns the text whole.
    const Case cases[] = {
        { "87042", 40, "87042" },
        { "abcdef", 3, "abc" },
        { "ab\xC4\x8D", 3, "ab" },          // "abč": the cut would fall inside č
        { "ab\xC4\x8D" "d", 4, "ab\xC4\x8D" },
        { "\xE2\x80\x93x", 2, "" },         // an en dash, three bytes
        { "", 0, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kzev::utf8Prefix(c.text, c.bytes), c.expected) << c.text << " " << c.bytes;
}

TEST(TextUtilTest, TrimmedBlanksTakesEveryKindOfBlankOffBothEnds)
{
    // Blanks come off both ends however many of them there are and in whatever mix: no-break
    // spaces, wide and zero-width spaces, a byte order mark, CR and LF, and control characters.
    // The same characters between other letters are kept.
    const std::pair<std::string, std::string> cases[] {
        { "\u00A0X-1\u00A0", "X-1" },
        { " \t\u2002\u3000\uFEFFLED 4000K \u202F\r\n", "LED 4000K" },
        // Blanks within stay, and so does a letter that only looks like one.
        { "\u00A0a\u00A0b c\u200B", "a\u00A0b c" },
        { "Kůň ř", "Kůň ř" },
        { "\u00A0 \u2009", "" },
        { "", "" },
        // NEL and the other controls, C0, DEL and C1, are blanks to Unicode too.
        { "\u0085X-1\u0085", "X-1" },
        { std::string("\x01\x7F\u0080\u009FLED\x1F\0", 11), "LED" },
        { "a\u0085b", "a\u0085b" },
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(kzev::trimmedBlanks(text), trimmed) << text;
}
