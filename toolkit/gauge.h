#pragma once

#include "toolkit/widget.h"

namespace tk {

// A horizontal progress gauge from 0 to its maximum; larger values show as full.
class Gauge : public Widget {
public:
    Gauge();
    ~Gauge();

    void setMaximum(int maximum);
    int maximum() const;
    void setValue(int value);
    int value() const;  // as set, even beyond the maximum
    int shownValue() const;

private:
    int m_value = 0;
};

}  // namespace tk
