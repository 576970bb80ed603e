#pragma once

#include "toolkit/widget.h"

namespace tk {

// Empty space that takes what is free (after controls that want to grow), or a fixed height.
class Spacer : public Widget {
public:
    Spacer();
    ~Spacer();

    void setFixedHeight(int pixels);
    int fixedHeight() const;  // -1 when the height is free

private:
    int m_fixedHeight = -1;
};

}  // namespace tk
