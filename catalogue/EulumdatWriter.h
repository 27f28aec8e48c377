#pragma once

#include "model/IntensityTable.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

class CLuminaire;

namespace kzev {

/**
 * What the EULUMDAT export writes of one catalogue luminaire: its catalogue
 * fields (dimensions in metres), its lamp when the lamp was found, its planes
 * as the maker's workbook stores them and its intensity table of 361 x 181
 * values in cd/klm (index C x 181 + gamma), which gives what no stored plane
 * does.
 */
struct EulumdatExport {
    std::string makerName;
    std::string luminaireName;
    std::string luminaireNumber;
    std::string fileNameField;
    double length = 0.0;
    double width = 0.0;
    double height = 0.0;
    double luminousLength = 0.0;
    double luminousWidth = 0.0;
    double luminousHeight = 0.0;
    /** 0 rectangular, otherwise round (the width is then written as 0). */
    int shape = 0;
    int symmetry = 0;
    double cStep = 15.0;
    double gammaStep = 5.0;
    int lampCount = 0;
    /** Absolute photometry: the lamp count is written below 0, as the format marks it. */
    bool absolute = false;
    double efficiency = 0.0;
    bool lampFound = false;
    std::string lampName;
    double lampPower = 0.0;
    double lampFlux = 0.0;
    /** The gammas the photometry covers: only these are written. */
    double firstGamma = 0.0;
    double lastGamma = 180.0;
    std::span<const SheetPlane> planes;
    std::span<const double> table;
};

/** A text the export writes shorter than the catalogue holds it, to keep within the format's field. */
struct CutText {
    std::string field; ///< what the text is, in Czech ("název svítidla")
    std::size_t width = 0;
    std::string written;
    std::string whole;
};

/**
 * Writes EULUMDAT files line by line in the format's numbering, CR LF line
 * ends, texts in code page 1250; a file whose texts hold letters 1250 lacks
 * (or would read back otherwise in it) in UTF-8, begun with the byte order
 * mark that tells the reader so.
 */
class EulumdatWriter {
public:
    /**
     * Returns what the export writes of a loaded catalogue luminaire; its lamp
     * is looked up by the lamp code ("maker-record") in the maker's workbook.
     */
    [[nodiscard]] static EulumdatExport exportOf(const CLuminaire& luminaire, const std::string& makerName);

    /**
     * Returns the file name proposed for a luminaire number: "%s_%d" of the
     * number + "_ldt" and the grid row when numbered, else the number; "/" and
     * "\" become "-" and "." becomes "_".
     */
    [[nodiscard]] static std::string proposedName(const std::string& luminaireNumber, int row, bool numbered);

    /** Returns the whole file as text (UTF-8, CR LF), each text within its field. */
    [[nodiscard]] static std::string toText(const EulumdatExport& luminaire);
    /**
     * Writes the file, replacing one of the name only by a whole one; a PhotometryError with 61446
     * when its folder is missing, else naming the file and why (a full disk) when it cannot be
     * written, an older file left as it was. Returns the texts
     * that did not fit their fields (characters: maker 78, luminaire name and number 78, file
     * name 8, lamp type 40), as written and whole.
     */
    static std::vector<CutText> write(const std::filesystem::path& path, const EulumdatExport& luminaire);
};

} // namespace kzev
