#pragma once

#include <QString>

#include <vector>

#include "toolkit/styled_text.h"

namespace tk::detail {

// The lines as Qt rich text for a label: styles as markup, every character of the texts
// escaped, link markers left out. Pens have no colour in a label.
QString styledTextToHtml(const std::vector<StyledLine>& lines);

}  // namespace tk::detail
