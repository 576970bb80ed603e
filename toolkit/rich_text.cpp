#include "toolkit/rich_text.h"

#include <string_view>

#include "toolkit/charset_bridge.h"

namespace tk::detail {

namespace {

QString alignmentName(Alignment alignment) {
    switch (alignment) {
        case Alignment::Centre:
            return QStringLiteral("center");
        case Alignment::Right:
            return QStringLiteral("right");
        case Alignment::Left:
            break;
    }
    return QStringLiteral("left");
}

QString styledRun(const StyledLine& line, const StyledRun& run) {
    QString html = toQt(std::string_view(line.text).substr(run.start, run.length)).toHtmlEscaped();
    if (run.style.underline) {
        html = QStringLiteral("<u>") + html + QStringLiteral("</u>");
    }
    if (run.style.italic) {
        html = QStringLiteral("<i>") + html + QStringLiteral("</i>");
    }
    if (run.style.bold) {
        html = QStringLiteral("<b>") + html + QStringLiteral("</b>");
    }
    return html;
}

}  // namespace

QString styledTextToHtml(const std::vector<StyledLine>& lines) {
    QString html;
    for (const StyledLine& line : lines) {
        html += QStringLiteral("<div align=\"%1\" style=\"white-space:pre\">")
                    .arg(alignmentName(line.alignment));
        for (const StyledRun& run : line.runs) {
            html += styledRun(line, run);
        }
        html += QStringLiteral("</div>");
    }
    return html;
}

}  // namespace tk::detail
