#pragma once

#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

namespace kzev {

/**
 * Where the counting pass found the parts of the printed report and the pages
 * of its long tables to begin, so that a page is laid out from its own start
 * rather than from the report's: a part the page does not reach is passed
 * over to where it ended, a table resumes at the row before the page's first.
 */
struct ReportLayout {
    /** The walk between two of its steps: the page, the baseline and the print font in use. */
    struct Place {
        int page = 0;
        int y = 0;
        int font = 0;
    };
    /** A part laid out whole: where it began and where it ended. */
    struct Span {
        Place start;
        Place end;
    };
    /** A step of a loop and where it began. */
    struct Mark {
        std::size_t step = 0;
        Place place;
    };
    /** The steps of a loop that began on a page the next step did not begin on, in order. */
    struct Loop {
        std::vector<Mark> marks;
        Mark last;
        bool started = false;
    };
    /** A part or loop by what it prints (a room, an area, a lamp system), what of it, and which. */
    using Key = std::tuple<const void*, int, std::size_t>;

    std::map<Key, Span> parts;
    std::map<Key, Loop> loops;
};

} // namespace kzev
