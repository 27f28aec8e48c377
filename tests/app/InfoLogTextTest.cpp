/*
 * Tests InfoLogText, a log whose lines are joined by \r\n. addLine starts each text on a new line,
 * and addText appends to the current line, breaking it only once that line is longer than the
 * capacity passed in. A size limit makes the log drop its oldest lines or empty itself. Each call
 * returns a change record: whether the log was reset, what was appended and how many lines were
 * dropped.
 */
#include "app/bars/InfoLogText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using kzev::InfoLogText;

TEST(InfoLogTextTest, AddLineStartsEveryTextOnANewLine)
{
    InfoLogText log;
    const auto change = log.addLine("Výpočet ... ");
    EXPECT_EQ(log.text(), "\r\nVýpočet ... ");
    EXPECT_FALSE(change.reset);
    EXPECT_EQ(change.appended, "\r\nVýpočet ... ");
    log.addLine("a\nb");
    EXPECT_EQ(log.text(), "\r\nVýpočet ... \r\na\r\nb");
    EXPECT_EQ(log.currentLineLength(), 1);
    // Length counts characters, not UTF-8 bytes: "Výpočet ... " is 12 characters. The lone \n of
    // "a\nb" was stored as \r\n.
    EXPECT_EQ(log.length(), 2 + 12 + 2 + 1 + 2 + 1);
}

TEST(InfoLogTextTest, AddTextWrapsOnlyAfterALineLongerThanThePane)
{
    struct Row {
        const char* name;
        const char* line;
        int capacity;
        const char* expected;
    };
    const Row rows[] = {
        { "short line: same line", "abcd", 10, "abcdX" },
        { "line as long as the pane: still the same line", "abcd", 4, "abcdX" },
        { "line longer than the pane: break after the text", "abcde", 4, "abcdeX\r\n" },
        { "Czech letters count as one character each", "ščřž", 4, "ščřžX" },
        { "only the current line counts", "abcdefgh\r\nab", 4, "abcdefgh\r\nabX" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InfoLogText log;
        log.addText(row.line, INT_MAX);
        log.addText("X", row.capacity);
        EXPECT_EQ(log.text(), row.expected);
    }
}

TEST(InfoLogTextTest, TextAfterAWrapStartsTheNextLine)
{
    InfoLogText log;
    log.addLine("  Odraz 1 ... ");
    for (const char* text : { "Plocha 0: ", "Plocha 1: ", "Plocha 2: " })
        log.addText(text, 20);
    EXPECT_EQ(log.text(), "\r\n  Odraz 1 ... Plocha 0: Plocha 1: \r\nPlocha 2: ");
}

TEST(InfoLogTextTest, LineCapacityIsPaneWidthInProbeCharacters)
{
    // The expected values fit ten times the width divided by the probe width, rounded down: 399 ×
    // 10 / 70 = 57. A negative width gives 0, and a zero probe width gives no limit.
    EXPECT_EQ(InfoLogText::lineCapacity(400, 50), 80);
    EXPECT_EQ(InfoLogText::lineCapacity(399, 70), 57);
    EXPECT_EQ(InfoLogText::lineCapacity(-5, 70), 0);
    EXPECT_EQ(InfoLogText::lineCapacity(400, 0), INT_MAX);
}

TEST(InfoLogTextTest, AddTextEmptiesAFullLogFirst)
{
    InfoLogText log(20);
    log.addText(std::string(14, 'a'), INT_MAX);
    auto change = log.addText("bbbbb", INT_MAX);
    EXPECT_FALSE(change.reset);
    // 14 + 5 = 19 stays under the limit of 20. One more character would reach it, so the log is
    // emptied and holds only the new text.
    EXPECT_EQ(log.length(), 19);

    change = log.addText("c", INT_MAX);
    EXPECT_TRUE(change.reset);
    EXPECT_EQ(log.text(), "c");
}

// A full log used to refuse new lines silently; now the oldest lines make room.
TEST(InfoLogTextTest, AddLineOnAFullLogDropsTheOldestLines)
{
    InfoLogText log(20);
    log.addLine("aaaa");
    log.addLine("bbbb");
    log.addLine("cccc");
    // "\r\naaaa\r\nbbbb\r\ncccc" is 3 × (2 + 4) = 18 characters, so six more would pass the limit
    // of 20.
    ASSERT_EQ(log.length(), 18);

    // The window takes the two top lines away (the empty first one and "aaaa") and appends the new one.
    const auto change = log.addLine("dddd");
    EXPECT_FALSE(change.reset);
    EXPECT_EQ(change.droppedLines, 2);
    EXPECT_EQ(change.appended, "\r\ndddd");
    EXPECT_EQ(log.text(), "bbbb\r\ncccc\r\ndddd");
    EXPECT_EQ(log.length(), 16);

    for (int i = 0; i < 500; ++i) {
        log.addLine("line " + std::to_string(i));
        ASSERT_LT(log.length(), log.limit());
        ASSERT_TRUE(log.text().ends_with("\r\nline " + std::to_string(i)));
    }
}

TEST(InfoLogTextTest, ATextLongerThanTheLimitKeepsItsEnd)
{
    InfoLogText log(10);
    log.addLine("0123456789ABC");
    // Of the 15 characters in "\r\n0123456789ABC", only the last nine are kept, one below the
    // limit of 10.
    EXPECT_EQ(log.text(), "456789ABC");
    log.addText("xyzxyzxyzQRS", INT_MAX);
    EXPECT_EQ(log.text(), "xyzxyzQRS");
}

TEST(InfoLogTextTest, ClearEmptiesTheLog)
{
    InfoLogText log;
    log.addLine("abc");
    EXPECT_TRUE(log.clear().reset);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(log.length(), 0);
    EXPECT_EQ(log.currentLineLength(), 0);
}
