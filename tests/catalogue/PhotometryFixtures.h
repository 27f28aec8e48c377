/*
 * Writes a minimal EULUMDAT file as text for tests. LdtFixture holds the header fields that tests
 * vary, with defaults for a one-plane, three-gamma luminaire, and text() emits them between fixed
 * filler lines. planeValues builds an intensity list in the same plane-by-plane order that text()
 * writes.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kzev::test {

/** A small EULUMDAT file: the header lines that matter and the angle and intensity lists. */
struct LdtFixture {
    int symmetry = 1;
    std::vector<double> cAngles{0.0};
    std::vector<double> gammas{0.0, 45.0, 90.0};
    // Listed plane by plane with gamma fastest; text() writes them as given, without checking that
    // there are cAngles.size() × gammas.size() of them.
    std::vector<double> values{100.0, 50.0, 0.0};
    std::string lineEnd = "\r\n";
    int lamps = 1;
    double flux = 3000.0;
    double watts = 28.0;
    double lightOutputRatio = 72.0;
    double cStepHeader = 0.0;
    double gammaStepHeader = 0.0;
    std::string name = "Lamp name";
    std::string number = "L-1";
    std::string fileName = "l1.ldt";
    std::string lampType = "LED";
    /** Lines 13 to 21: the luminaire's and the luminous area's dimensions (mm), the luminous heights. */
    std::vector<std::string> dimensions {"600", "300", "80", "580", "280", "0", "0", "0", "0"};

    [[nodiscard]] std::string text() const
    {
        std::string t;
        auto line = [&](const std::string& s) { t += s + lineEnd; };
        // std::to_string prints six decimals, and stripping zeros and then a bare point turns 72.0
        // into "72" and 31.7 into "31.7". 0.0 becomes "0" because the loop stops at "0.", having
        // kept at least one character.
        auto num = [](double v) {
            std::string s = std::to_string(v);
            while (s.size() > 1 && s.back() == '0')
                s.pop_back();
            if (s.back() == '.')
                s.pop_back();
            return s;
        };
        line("Maker");
        line("1");
        line(std::to_string(symmetry));
        // The counts come from the vector sizes, so they match the lists written at the end.
        line(std::to_string(cAngles.size()));
        line(num(cStepHeader));
        line(std::to_string(gammas.size()));
        line(num(gammaStepHeader));
        line("report");
        line(name);
        line(number);
        line(fileName);
        line("2024");
        for (const std::string& dim : dimensions)
            line(dim);
        line("100");
        line(num(lightOutputRatio));
        line("1");
        line("0");
        line("1");
        line(std::to_string(lamps));
        line(lampType);
        line(num(flux));
        line("840");
        line("80");
        line(num(watts));
        for (int i = 0; i < 10; ++i)
            line("0.5");
        for (double c : cAngles)
            line(num(c));
        for (double g : gammas)
            line(num(g));
        for (double v : values)
            line(num(v));
        return t;
    }
};

/** Values of stored planes filled from a function of (c, gamma), planes in the given order. */
inline std::vector<double> planeValues(const std::vector<double>& planes, const std::vector<double>& gammas,
    const std::function<double(double, double)>& intensity)
{
    // All gammas of the first plane come first, then the next plane's, matching the layout text()
    // writes.
    std::vector<double> values;
    for (double c : planes)
        for (double g : gammas)
            values.push_back(intensity(c, g));
    return values;
}

} // namespace kzev::test
