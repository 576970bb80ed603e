#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/widget.h"

namespace tk {

// A list of rows of two columns, separated by bars, whose texts a display function gives.
// The first column is as wide as its widest entry until the user resizes it; that width is
// remembered under the list's identifier. The list is as tall as all its rows (long texts
// wrap): it never scrolls by itself, and it takes no free space.
class TwoColumnList : public Widget {
public:
    TwoColumnList();
    ~TwoColumnList();

    // Four characters (as 0x4E4C3031 for "NL01") under which the column width is remembered
    // in the settings of the window's application; 0 remembers nothing.
    void setIdentifier(std::uint32_t identifier);
    std::uint32_t identifier() const;

    // Fills the texts of one row; both start empty, and what the function leaves is shown.
    using DisplayFunction = std::function<void(int row, std::string& first, std::string& second)>;
    void setDisplay(DisplayFunction display);

    // The number of rows; the display function is asked for each of them anew.
    void setRowCount(int rows);
    int rowCount() const;
    // Asks the display function again for every row.
    void refresh();

    // Both columns centred, or left-aligned.
    void setCentred(bool centred);
    bool centred() const;

    std::string cell(int row, int column) const;
    int firstColumnWidth() const;
    void setFirstColumnWidth(int pixels);  // as the user dragging the bar

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
