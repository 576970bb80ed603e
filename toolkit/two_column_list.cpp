/*
 * Shows rows of two texts in a headerless QTableWidget subclass that fixes its own height to the
 * total of its rows, so it never scrolls. The texts come from a display function that is called
 * for every row on each refresh. The first column's width comes from the window's application
 * settings under the list's identifier, or is fitted to the contents. That happens at the first
 * show and on refreshes while the table is visible. A user resize of that column is written back,
 * while sizingByProgram keeps the program's own resizes from being stored, and every column or
 * table resize refits the height because wrapped texts change their line counts.
 */
#include "toolkit/two_column_list.h"

#include <QHeaderView>
#include <QTableWidget>

#include "toolkit/application.h"
#include "toolkit/charset_bridge.h"
#include "toolkit/settings_store.h"
#include "toolkit/widget_core.h"
#include "toolkit/window.h"
#include "toolkit/window_registry.h"

namespace tk {

namespace {

// The Qt side: as tall as all its rows, so that it never scrolls on its own; the page it is
// on scrolls instead.
class Table : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    // Runs once, at the first show event; the constructor sets it to fit the first column.
    std::function<void()> onFirstShow;
    bool shown = false;

    // Rows as tall as their texts at the present column widths, the table as tall as them.
    void fitHeight() {
        resizeRowsToContents();
        // The vertical header's length is the sum of the row heights, and the frame is added top
        // and bottom: three 20-pixel rows in a 1-pixel frame give 62.
        setFixedHeight(verticalHeader()->length() + 2 * frameWidth());
    }

protected:
    void showEvent(QShowEvent* event) override {
        QTableWidget::showEvent(event);
        // The flag leaves the column width alone on later show events.
        if (!shown) {
            shown = true;
            if (onFirstShow) {
                onFirstShow();
            }
        }
        fitHeight();
    }

    void resizeEvent(QResizeEvent* event) override {
        QTableWidget::resizeEvent(event);
        // Wrapped texts take more or fewer lines at another width.
        fitHeight();
    }
};

}  // namespace

struct TwoColumnList::Impl {
    Table* table = nullptr;
    std::uint32_t identifier = 0;
    DisplayFunction display;
    bool centred = false;
    bool sizingByProgram = false;

    // Null when no identifier is set or the table is in no window with an application, so nothing
    // is then read or stored.
    std::unique_ptr<QSettings> settings() const {
        const Window* window = detail::windowOf(table);
        const Application* application = window != nullptr ? window->application() : nullptr;
        if (identifier == 0 || application == nullptr) {
            return nullptr;
        }
        return detail::openSettings(application->title(), application->baseName());
    }

    QString widthKey() const {
        return QStringLiteral("lists/") + QString::fromLatin1(identifierText(identifier)) +
               QStringLiteral("/firstColumn");
    }

    void fitFirstColumn() {
        // Raised around the resize so that the sectionResized handler does not store this width as
        // the user's.
        sizingByProgram = true;
        const auto store = settings();
        const int remembered = store ? store->value(widthKey(), 0).toInt() : 0;
        // A stored 0 or a missing key both mean fitting to the contents.
        if (remembered > 0) {
            table->horizontalHeader()->resizeSection(0, remembered);
        } else {
            table->resizeColumnToContents(0);
        }
        sizingByProgram = false;
    }

    void rememberWidth(int width) const {
        if (auto store = settings()) {
            store->setValue(widthKey(), width);
        }
    }

    void fillRow(int row) {
        std::string first;
        std::string second;
        if (display) {
            // Without a display function both texts stay empty.
            display(row, first, second);
        }
        const Qt::Alignment alignment =
            (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        const std::string* texts[2] = {&first, &second};
        for (int column = 0; column < 2; ++column) {
            // Fresh items on every fill; the table takes ownership of each one.
            auto* item = new QTableWidgetItem(detail::toQt(*texts[column]));
            item->setTextAlignment(alignment);
            // Enabled and selectable only, so cells cannot be edited.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            table->setItem(row, column, item);
        }
    }
};

TwoColumnList::TwoColumnList()
    : Widget(detail::makeQtSide<Table>()), m_impl(std::make_unique<Impl>()) {
    Impl& d = *m_impl;
    d.table = static_cast<Table*>(qwidget());
    d.table->setColumnCount(2);
    d.table->horizontalHeader()->hide();
    d.table->verticalHeader()->hide();
    // The second column takes whatever width the first leaves.
    d.table->horizontalHeader()->setStretchLastSection(true);
    d.table->setShowGrid(true);
    d.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    d.table->setFocusPolicy(Qt::StrongFocus);
    d.table->setWordWrap(true);
    // No scrollbars: the height always fits all rows, and the width follows the stretched last
    // column.
    d.table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d.table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A fixed vertical policy keeps the list from taking free height in its group.
    d.table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    d.table->fitHeight();
    // Captures the raw Impl pointer rather than the list itself.
    d.table->onFirstShow = [impl = m_impl.get()] { impl->fitFirstColumn(); };
    QObject::connect(d.table->horizontalHeader(), &QHeaderView::sectionResized, d.table,
                     [impl = m_impl.get()](int section, int, int width) {
                         // Only first-column resizes not made by fitFirstColumn are stored; any
                         // resize refits the height, since wrapping changes with width.
                         if (section == 0 && !impl->sizingByProgram) {
                             impl->rememberWidth(width);
                         }
                         impl->table->fitHeight();
                     });
}

TwoColumnList::~TwoColumnList() = default;

void TwoColumnList::setIdentifier(std::uint32_t identifier) {
    m_impl->identifier = identifier;
}

std::uint32_t TwoColumnList::identifier() const {
    return m_impl->identifier;
}

void TwoColumnList::setDisplay(DisplayFunction display) {
    m_impl->display = std::move(display);
    refresh();
}

void TwoColumnList::setRowCount(int rows) {
    // A negative count becomes zero rows.
    m_impl->table->setRowCount(std::max(0, rows));
    refresh();
}

int TwoColumnList::rowCount() const {
    return m_impl->table->rowCount();
}

void TwoColumnList::refresh() {
    Impl& d = *m_impl;
    for (int row = 0; row < d.table->rowCount(); ++row) {
        d.fillRow(row);
    }
    // A table not yet shown gets its column fitted at its first show instead.
    if (d.table->isVisible()) {
        d.fitFirstColumn();
    }
    d.table->fitHeight();
}

void TwoColumnList::setCentred(bool centred) {
    m_impl->centred = centred;
    refresh();
}

bool TwoColumnList::centred() const {
    return m_impl->centred;
}

std::string TwoColumnList::cell(int row, int column) const {
    const QTableWidgetItem* item = m_impl->table->item(row, column);
    // An empty string for a cell out of range or without an item.
    return item != nullptr ? detail::fromQt(item->text()) : std::string();
}

int TwoColumnList::firstColumnWidth() const {
    return m_impl->table->columnWidth(0);
}

void TwoColumnList::setFirstColumnWidth(int pixels) {
    // Not flagged as the program's own, so the handler stores this width as though the user had
    // dragged it.
    m_impl->table->horizontalHeader()->resizeSection(0, pixels);
}

}  // namespace tk
