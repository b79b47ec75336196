#pragma once
// Rows of text read from a picture: the runs of its lines that hold ink,
// however a test tells ink.
#include <functional>
#include <utility>
#include <vector>

namespace testing_support {

// The runs of lines from `first` to before `end` for which `inked` holds,
// each as its first and last line; a run ends where `gap` or more lines in
// a row hold no ink (a shorter gap, the space inside a glyph, joins them).
inline std::vector<std::pair<int, int>> InkedRows(int first, int end, const std::function<bool(int)>& inked, int gap = 3)
{
    std::vector<std::pair<int, int>> rows;
    int blank = gap;
    for (int y = first; y < end; ++y) {
        if (!inked(y)) {
            ++blank;
            continue;
        }
        if (blank >= gap)
            rows.emplace_back(y, y);
        rows.back().second = y;
        blank = 0;
    }
    return rows;
}

} // namespace testing_support
