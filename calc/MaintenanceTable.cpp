#include "calc/MaintenanceTable.h"

#include "platform/FileIo.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace kzev {

namespace {

// Lines are read as the file format defines them: at most 511 characters.
constexpr std::size_t kMaxLine = 511;

class DataLines {
public:
    explicit DataLines(std::istream& in)
        : m_in(in)
    {
    }

    // The next line that is neither a comment nor empty.
    std::optional<std::string> next()
    {
        std::string line;
        while (std::getline(m_in, line)) {
            ++m_number;
            if (line.size() > kMaxLine)
                line.resize(kMaxLine);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line.front() == '@')
                continue;
            return line;
        }
        return std::nullopt;
    }

    // The file line (from 1) the last line given came from.
    [[nodiscard]] std::int32_t number() const { return m_number; }

private:
    std::istream& m_in;
    std::int32_t m_number = 0;
};

// Reads the leading comma-separated numbers of a line, like "%lf,%lf,..." with
// sscanf but independent of the process locale (a Czech locale would want
// decimal commas). Returns how many numbers were read before the first field
// that is not one.
int readNumbers(std::string_view line, std::vector<double>& numbers, std::size_t wanted)
{
    numbers.clear();
    while (numbers.size() < wanted) {
        const std::size_t comma = line.find(',');
        std::string_view field = line.substr(0, comma);
        while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
            field.remove_prefix(1);
        double value = 0.0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (ec != std::errc() || end == field.data())
            break;
        numbers.push_back(value);
        if (comma == std::string_view::npos)
            break;
        line.remove_prefix(comma + 1);
    }
    return static_cast<int>(numbers.size());
}

bool namesClass(const std::vector<double>& numbers, std::int32_t cleanlinessClass)
{
    // Compared as a number: a huge or NaN class field names no class rather than wrapping into one.
    return !numbers.empty() && std::trunc(numbers[0]) == static_cast<double>(cleanlinessClass);
}

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Refuses the first value outside [lowest, highest] (NaN and infinity among them) with the line it stands on.
bool outOfRange(MaintenanceTableResult& result, std::int32_t line, double value, double lowest, double highest)
{
    if (std::isfinite(value) && value >= lowest && value <= highest)
        return false;
    result.error = MaintenanceTableError::OutOfRange;
    result.line = line;
    result.value = value;
    result.lowest = lowest;
    result.highest = highest;
    return true;
}

} // namespace

MaintenanceTableResult readMaintenanceTable(const std::filesystem::path& file, std::int32_t cleanlinessClass)
{
    MaintenanceTableResult result;
    std::istringstream in = readableStream(file);
    if (!in) {
        result.error = MaintenanceTableError::CannotOpen;
        return result;
    }
    DataLines lines(in);
    MaintenanceTableRow& row = result.row;

    std::vector<double> numbers;
    const std::optional<std::string> gama = lines.next();
    if (!gama || readNumbers(*gama, numbers, 6) != 6) {
        result.error = MaintenanceTableError::BadGama;
        return result;
    }
    std::copy(numbers.begin(), numbers.end(), row.exponentB.begin());
    // Soiling only grows with time: an exponent below 0 would make the luminaires cleaner the longer they wait.
    for (const double b : row.exponentB) {
        if (outOfRange(result, lines.number(), b, 0.0, kUnbounded))
            return result;
    }

    bool found = false;
    for (int examined = 0; examined < 6 && !found; ++examined) {
        const std::optional<std::string> line = lines.next();
        if (!line)
            break;
        const int read = readNumbers(*line, numbers, 7);
        if (namesClass(numbers, cleanlinessClass)) {
            if (read != 7)
                break;
            std::copy(numbers.begin() + 1, numbers.end(), row.coefficientA.begin());
            // A coefficient below 0 would give a maintenance factor above 1.
            for (const double a : row.coefficientA) {
                if (outOfRange(result, lines.number(), a, 0.0, kUnbounded))
                    return result;
            }
            found = true;
        }
    }
    if (!found) {
        result.error = MaintenanceTableError::BadTauS;
        return result;
    }

    found = false;
    for (int examined = 0; examined < 5 && !found; ++examined) {
        const std::optional<std::string> line = lines.next();
        if (!line)
            break;
        const int read = readNumbers(*line, numbers, 3);
        if (namesClass(numbers, cleanlinessClass)) {
            if (read < 2)
                break;
            row.residualP = numbers[1];
            row.timeConstantT = read >= 3 ? numbers[2] : 1.0;
            // P is a share of the reflectance; a time constant too small has a message of its own where it is used.
            if (outOfRange(result, lines.number(), row.residualP, 0.0, 1.0))
                return result;
            found = true;
        }
    }
    if (!found)
        result.error = MaintenanceTableError::BadTauP;
    return result;
}

} // namespace kzev
