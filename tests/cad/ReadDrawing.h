#pragma once

// Reading a drawing a test expects to read: a failure is the test's, with the reader's message.

#include "cad/drawing/CadDrawing.h"
#include "cad/drawing/DrawingDxf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace kzev::test {

inline CadDrawing readDrawing(const std::filesystem::path& path)
{
    std::string error;
    std::optional<CadDrawing> drawing = readDrawingDxf(path, error);
    EXPECT_TRUE(drawing) << error;
    return drawing ? std::move(*drawing) : CadDrawing {};
}

} // namespace kzev::test
