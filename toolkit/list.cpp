#include "toolkit/list.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidget>

#include <vector>

#include "text/text_util.h"
#include "toolkit/charset_bridge.h"
#include "toolkit/input_events.h"
#include "toolkit/input_loop.h"
#include "toolkit/widget_core.h"

namespace tk {

namespace {

class EntryList : public QListWidget {
public:
    using QListWidget::QListWidget;

    std::function<void(int)> onChoose;
    std::function<void(int)> onActiveChange;

    int activeRow() const {
        const QList<QListWidgetItem*> selected = selectedItems();
        return selected.isEmpty() ? -1 : row(selected.first());
    }

    // Sends pointer input with `send` to the middle of entry `index`, scrolled into view.
    bool pointAt(int index, bool (*send)(QWidget*, QPoint)) {
        QListWidgetItem* entry = item(index);
        if (entry == nullptr || !detail::takesInput(this)) {
            return false;
        }
        scrollToItem(entry);
        return send(viewport(), visualItemRect(entry).center());
    }

    void choose(int index) {
        if (index >= 0) {
            detail::invokeHook(onChoose, index);
        }
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        QListWidget::focusInEvent(event);
        // Qt makes the first entry current on focus without selecting it; then the first
        // cursor key would skip it. With nothing selected the cursor keys start at the top.
        if (selectedItems().isEmpty()) {
            selectionModel()->clearCurrentIndex();
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            choose(activeRow());
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

}  // namespace

struct List::Impl {
    EntryList* list = nullptr;
    std::vector<const char*> entries;
};

List::List() : Widget(detail::makeQtSide<EntryList>()), m_impl(std::make_unique<Impl>()) {
    EntryList* list = static_cast<EntryList*>(qwidget());
    m_impl->list = list;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [list](QListWidgetItem* item) { list->choose(list->row(item)); });
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list] {
        if (list->onActiveChange) {
            detail::invokeHook(list->onActiveChange, list->activeRow());
        }
    });
}

List::~List() = default;

void List::setEntries(const char* const* texts, std::size_t count) {
    clear();
    for (std::size_t i = 0; i < count; ++i) {
        const char* text = textOrEmpty(texts[i]);
        m_impl->entries.push_back(text);
        m_impl->list->addItem(detail::toQt(text));
    }
    setActive(-1);
}

void List::clear() {
    m_impl->list->clear();
    m_impl->entries.clear();
}

std::size_t List::entryCount() const {
    return m_impl->entries.size();
}

const char* List::entry(std::size_t index) const {
    return index < m_impl->entries.size() ? m_impl->entries[index] : nullptr;
}

int List::active() const {
    return m_impl->list->activeRow();
}

void List::setActive(int index) {
    EntryList* list = m_impl->list;
    if (index < 0 || index >= list->count()) {
        list->clearSelection();
        list->selectionModel()->clearCurrentIndex();
        return;
    }
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void List::setOnChoose(std::function<void(int index)> hook) {
    m_impl->list->onChoose = std::move(hook);
}

void List::setOnActiveChange(std::function<void(int index)> hook) {
    m_impl->list->onActiveChange = std::move(hook);
}

bool List::click(std::size_t index) {
    return m_impl->list->pointAt(static_cast<int>(index), detail::sendClick);
}

bool List::doubleClick(std::size_t index) {
    return m_impl->list->pointAt(static_cast<int>(index), detail::sendDoubleClick);
}

bool List::pressReturn() {
    return detail::sendKey(m_impl->list, Qt::Key_Return, QStringLiteral("\r"));
}

bool List::pressCursorDown() {
    return detail::sendKey(m_impl->list, Qt::Key_Down);
}

bool List::pressCursorUp() {
    return detail::sendKey(m_impl->list, Qt::Key_Up);
}

}  // namespace tk
