// The maintenance table file ZEV_Z.dat: any text gives the rows of a class or
// one of the reasons why not, for every class a room can name; rows it gives
// hold only values a row can hold.
#include "calc/MaintenanceTable.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = kzev::fuzz::writeInput(kzev::kMaintenanceTableFile, data, size);
    for (std::int32_t cleanlinessClass : { 1, 2, 3, 0, -1 }) {
        const auto result = kzev::readMaintenanceTable(path, cleanlinessClass);
        if (result.error == kzev::MaintenanceTableError::CannotOpen)
            kzev::fuzz::fail("the table file written a moment ago cannot be opened");
        if (result.error != kzev::MaintenanceTableError::None)
            continue;
        const auto& row = result.row;
        for (std::size_t c = 0; c < row.exponentB.size(); ++c) {
            if (!std::isfinite(row.exponentB[c]) || row.exponentB[c] < 0.0 || !std::isfinite(row.coefficientA[c])
                || row.coefficientA[c] < 0.0)
                kzev::fuzz::fail("a row was given with an exponent or coefficient a row cannot hold");
        }
        if (!(row.residualP >= 0.0 && row.residualP <= 1.0))
            kzev::fuzz::fail("a row was given with a residual share outside 0 to 1");
    }
    return 0;
}
