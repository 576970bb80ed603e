#include "toolkit/focus_chain.h"

#include <QWidget>

namespace tk::detail {

QWidget* focusNextInChain(QWidget* from) {
    QWidget* window = from->window();
    for (QWidget* next = from->nextInFocusChain(); next != nullptr && next != from;
         next = next->nextInFocusChain()) {
        const bool candidate = next->window() == window && next->isEnabled() &&
                               next->isVisibleTo(window) && (next->focusPolicy() & Qt::TabFocus);
        if (candidate && next->focusProxy() == nullptr) {
            next->setFocus(Qt::TabFocusReason);
            return next;
        }
    }
    return nullptr;
}

}  // namespace tk::detail
