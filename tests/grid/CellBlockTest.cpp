/*
 * Tests that copiedBlock renders cells as tab- and newline-separated plain text, with decimal
 * points shown as commas, and keeps the cells' own texts beside it. copiedCells gives the cells
 * back only when the plain text still matches what those cells would produce. Otherwise it returns
 * nullopt, so text changed elsewhere is not mistaken for cells.
 */
#include "grid/text/CellBlock.h"

#include <gtest/gtest.h>

using namespace kzev;

TEST(CellBlock, CarriesTheCellsOwnTextsBesideThePlainText)
{
    const CellTexts cells { { "1.02", "Osram, 36 W", "" }, { "-0.25", "Řada A", "C:\\svítidla\\a.ldt" } };
    const CellBlock block = copiedBlock(cells);
    // "1.02" appears as "1,02" in the plain text, while the cells keep the point.
    EXPECT_EQ(block.text, "1,02\tOsram, 36 W\t\n-0,25\tŘada A\tC:\\svítidla\\a.ldt");
    EXPECT_EQ(copiedCells(block), cells);

    // Whatever a cell holds comes back as it was, the block's separators too.
    for (const CellTexts& odd : { CellTexts { { "a\tb", "c\nd" } }, CellTexts { { "\\t", "\\" } },
             CellTexts { { "x\r" }, { "\\\\n\t" } }, CellTexts { { "" } } }) {
        const CellBlock oddBlock = copiedBlock(odd);
        EXPECT_EQ(copiedCells(oddBlock), odd) << *oddBlock.cells;
    }
}

TEST(CellBlock, CellsAreTakenOnlyWhereTheyAreTheCellsOfTheText)
{
    struct Case {
        const char* name;
        CellBlock block;
    };
    // An edited text, an extra row, or an escape that is unknown or cut off all make copiedCells
    // return nullopt.
    const Case cases[] = {
        { "plain text from elsewhere", { "1,02\t2,500", std::nullopt } },
        { "text changed by another program", { "1,02\t2,501", "1.02\t2.500" } },
        { "a row more", { "1,02\t2,500\n3", "1.02\t2.500" } },
        { "an unknown escape", { "1,02\tax", "1.02\ta\\x" } },
        { "an escape cut short", { "1,02\ta", "1.02\ta\\" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(copiedCells(c.block), std::nullopt) << c.name;
    EXPECT_EQ(copiedCells({ "1,02\t2,500", "1.02\t2.500" }), (CellTexts { { "1.02", "2.500" } }));
}
