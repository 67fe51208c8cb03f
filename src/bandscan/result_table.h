#pragma once

#include <cstddef>
#include <vector>

namespace zorvan {

// One cell of the result table: a frequency with a signal and its level. A cell
// whose frequency and level are 0 is empty.
struct ResultCell {
    double frequencyMHz = 0;
    double level = 0;
};

// Level the engine itself stores at the start and end of every pass.
inline constexpr double kPassMarkerLevel = 4000;

// A marker is stored at exactly its level; a station heard louder is no marker.
inline bool IsPassMarker(const ResultCell& c) {
    return c.level == kPassMarkerLevel;
}

// Whether `c` begins the next pass, `previousMHz` being the frequency of the
// entry before it (markers included; 0 before the first). Frequencies rise
// through a pass and the next begins with its marker below them. A marker at
// or above the entry before it (a sweep resumed where it stopped) and a fall
// without a marker (a range with a smaller step beginning below the end of
// the one before) stay in the same pass.
inline bool StartsNextPass(const ResultCell& c, double previousMHz) {
    return IsPassMarker(c) && c.frequencyMHz < previousMHz;
}

// The sweep's results: ten lists (columns 0..9 here, "lists 1..10" to the
// operator and in the files) of rows 0..330000. Allocated once, never resized:
// clearing empties the cells in place.
class ResultTable {
public:
    static constexpr int kLists = 10;
    static constexpr int kRows = 330001;

    ResultTable() : cells_(std::size_t(kLists) * kRows) {}

    ResultCell& at(int row, int list) { return cells_[std::size_t(row) * kLists + list]; }
    const ResultCell& at(int row, int list) const { return cells_[std::size_t(row) * kLists + list]; }
    // Row `row` as ten consecutive cells (list 1 first).
    const ResultCell* row(int row) const { return &cells_[std::size_t(row) * kLists]; }
    ResultCell* row(int row) { return &cells_[std::size_t(row) * kLists]; }

    void clear() {
        for (ResultCell& c : cells_) c = ResultCell{};
    }

private:
    std::vector<ResultCell> cells_;
};

} // namespace zorvan
