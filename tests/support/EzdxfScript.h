#pragma once

// The drawing tests' script tests/cad/drawing_dxf.py run by Debian's python3-ezdxf: it makes a drawing of a
// kind, or lists what ezdxf reads of one, a line a thing.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace kzev::test {

/** The lines the script prints in the mode for the file (its errors among them); a failed run fails the test. */
inline std::vector<std::string> ezdxfScript(const std::string& mode, const std::filesystem::path& file)
{
    const std::string command = "/usr/bin/python3 '" KZEV_SOURCE_DIR "/tests/cad/drawing_dxf.py' " + mode + " '"
        + file.string() + "' 2>&1";
    std::vector<std::string> lines;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "python3 could not be started: " << command;
        return lines;
    }
    char buffer[1024];
    std::string output;
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << output;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace kzev::test
