/*
 * Checks the strict readers of typed figures: plain numbers, numbers with a fallback, lengths,
 * whole numbers, and values read back from a field that still shows them. Unlike StrToDouble,
 * these accept only a text that is entirely one finite number within a NumberRange, with blanks
 * allowed around it and either decimal separator, and return std::nullopt for anything else. The
 * shown-value readers also compare the text with what the field displays, so a field left
 * unchanged gives back the exact stored value.
 */
#include "platform/TypedNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using kzev::NumberRange;

TEST(TypedNumberTest, ReadsOnlyAWholeFiniteNumberWithinTheRange)
{
    struct Case {
        const char* name;
        const char* text;
        NumberRange range;
        std::optional<double> value;
    };
    const NumberRange unit { 0.0, 1.0 };
    // "1e999" overflows to infinity and is refused just like "inf" and "nan"; text after the
    // number is refused too, and a range includes both its ends, as lowestEnd and highestEnd show.
    const Case cases[] = {
        { "point", "1.5", kzev::kAnyFinite, 1.5 },
        { "decimalComma", "0,5", kzev::kAnyFinite, 0.5 },
        { "blanksAround", "  -2,25 ", kzev::kAnyFinite, -2.25 },
        { "exponent", "2e1", kzev::kAnyFinite, 20.0 },
        { "endless", "1e999", kzev::kAnyFinite, std::nullopt },
        { "infinityWord", "inf", kzev::kAnyFinite, std::nullopt },
        { "notANumber", "nan", kzev::kAnyFinite, std::nullopt },
        { "letters", "abc", kzev::kAnyFinite, std::nullopt },
        { "trailingLetters", "5 m", kzev::kAnyFinite, std::nullopt },
        { "empty", "", kzev::kAnyFinite, std::nullopt },
        { "blanksOnly", "   ", kzev::kAnyFinite, std::nullopt },
        { "twoCommas", "1,5,5", kzev::kAnyFinite, std::nullopt },
        { "leadingPlus", "+3", kzev::kAnyFinite, 3.0 },
        { "digitsThenLetter", "12a", kzev::kAnyFinite, std::nullopt },
        { "lowestEnd", "0", unit, 0.0 },
        { "highestEnd", "1", unit, 1.0 },
        { "belowRange", "-0,01", unit, std::nullopt },
        { "aboveRange", "1.01", unit, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kzev::readTypedNumber(c.text, c.range), c.value) << c.name;
}

TEST(TypedNumberTest, AnUnreadableTextKeepsThePreviousValue)
{
    // The text overflows to infinity, so the fallback 3.0 comes back; a readable text replaces it.
    EXPECT_DOUBLE_EQ(kzev::typedNumberOr("1e999", 3.0), 3.0);
    EXPECT_DOUBLE_EQ(kzev::typedNumberOr("4,5", 3.0), 4.5);
}

TEST(TypedNumberTest, LengthsAreReadInTheDocumentsUnitAndBoundedInMetres)
{
    // With the millimetre flag set, the text is divided by 1000, so "2500" gives 2.5; without the
    // flag the text is already in metres.
    EXPECT_DOUBLE_EQ(*kzev::readTypedLength("2500", true), 2.5);
    EXPECT_DOUBLE_EQ(*kzev::readTypedLength("2,5", false), 2.5);
    // A thousand kilometres is the longest length; in millimetres that is 1e9.
    EXPECT_TRUE(kzev::readTypedLength("1e9", true));
    // The limit is checked after conversion: 1e9 mm is 1e6 m and passes, but 1e9 m is over it.
    EXPECT_FALSE(kzev::readTypedLength("1e9", false));
    EXPECT_FALSE(kzev::readTypedLength("1e999", true));
    // The optional third argument replaces the bounds, in metres; 0 lies below 0.001 and is
    // refused.
    EXPECT_FALSE(kzev::readTypedLength("0", false, { 0.001, 100.0 }));
}

TEST(TypedNumberTest, AFieldStillShowingItsValueGivesTheValueNotItsRounding)
{
    struct Case {
        const char* text;
        std::optional<double> read;
    };
    // 2.9166667 m shown in millimetres as "2917".
    const double stored = 35.0 / 12.0;
    // 35/12 m is 2.91666… m, which the field shows as "2917" mm. The same text gives back the
    // stored value, not 2.917. " 2917" differs from the shown text by its blank, so it is read as
    // typed, and so is "2917,5", giving 2.9175.
    const Case cases[] = { { "2917", stored }, { "2917,5", 2.9175 }, { " 2917", 2.917 }, { "abc", std::nullopt } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> read = kzev::readShownLength(c.text, "2917", stored, true);
        ASSERT_EQ(read.has_value(), c.read.has_value());
        if (read) {
            // A tolerance is used because a typed millimetre figure divided by 1000 need not equal
            // the decimal literal exactly.
            EXPECT_NEAR(*read, *c.read, 1e-15);
        }
    }
    // The text equals the shown one, so the unrounded stored 512.345 is returned.
    EXPECT_EQ(kzev::readShownNumber("512.3", "512.3", 512.345), 512.345);
    // With a comma the text differs from the shown "512.3", so it is read as typed.
    EXPECT_EQ(kzev::readShownNumber("512,3", "512.3", 512.345), 512.3);
    // A typed 2 lies outside [0, 1] and is refused, whatever the field held before.
    EXPECT_EQ(kzev::readShownNumber("2", "0.5", 0.5, { 0.0, 1.0 }), std::nullopt);
    // A stored value outside the field's range is judged by its text as the same text typed: refused, or, where
    // the text rounds into the range, the figure shown, so that the user who types it again is not refused.
    EXPECT_EQ(kzev::readShownNumber("1.500", "1.500", 1.5, { 0.0, 1.0 }), std::nullopt);
    // Outside [0, 1], 1.0004 falls back to its text: "1.000" reads as 1.0, which is in range. The
    // same text for 1.5 reads as 1.5 and is refused.
    EXPECT_EQ(kzev::readShownNumber("1.000", "1.000", 1.0004, { 0.0, 1.0 }), 1.0);
    EXPECT_EQ(kzev::readShownNumber("0.99", "0.99", 0.995, { 0.0, 0.99 }), 0.99);
    // A length works the same way: "1000" mm reads as 1.0 m, which lies within [0, 1].
    EXPECT_EQ(kzev::readShownLength("1000", "1000", 1.0004, true, { 0.0, 1.0 }), 1.0);
    EXPECT_EQ(kzev::readShownNumber("1.000", "1.000", 1.0, { 0.0, 1.0 }), 1.0);
    // "2000" mm reads as 2 m, above 1.5, and so is refused.
    EXPECT_EQ(kzev::readShownLength("2000", "2000", 2.0, true, { 0.0, 1.5 }), std::nullopt);
    // A value that is no number is refused even while its field shows it.
    EXPECT_EQ(kzev::readShownNumber("nan", "nan", std::nan("")), std::nullopt);
    // HUGE_VAL is infinity; a length field showing it still gives nothing.
    EXPECT_EQ(kzev::readShownLength("inf", "inf", HUGE_VAL, false), std::nullopt);
}

TEST(TypedNumberTest, WholeNumbersTakeNoDecimalsAndKeepToTheirRange)
{
    // Blanks around a whole number are allowed, and the value comes back as a long.
    EXPECT_EQ(kzev::readTypedWhole(" 12 ", 1, 100), 12L);
    EXPECT_EQ(kzev::readTypedWhole("1,5", 1, 100), std::nullopt);
    EXPECT_EQ(kzev::readTypedWhole("0", 1, 100), std::nullopt);
    // Unlike StrToInt32, an overflowing text is refused, not clamped.
    EXPECT_EQ(kzev::readTypedWhole("99999999999999999999", 1, 100), std::nullopt);
    EXPECT_EQ(kzev::readTypedWhole("abc", 1, 100), std::nullopt);
}
