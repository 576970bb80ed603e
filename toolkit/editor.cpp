#include "toolkit/editor.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <vector>

#include "toolkit/charset_bridge.h"
#include "toolkit/input_events.h"
#include "toolkit/input_loop.h"
#include "toolkit/styled_text.h"
#include "toolkit/widget_core.h"

namespace tk {

namespace {

QColor toQColor(Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

Rgb toRgb(const QColor& colour) {
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

Qt::Alignment toQtAlignment(detail::Alignment alignment) {
    switch (alignment) {
        case detail::Alignment::Centre:
            return Qt::AlignHCenter;
        case detail::Alignment::Right:
            return Qt::AlignRight;
        case detail::Alignment::Left:
            break;
    }
    return Qt::AlignLeft;
}

// One line as the program set it: its text and, for each UTF-16 unit shown, the byte of the
// text where that unit's character starts. The byte is the unit plus a shift that changes
// only at link markers and characters of more than one byte, so only the changes are kept.
class LineMap {
public:
    std::string text;

    int units() const { return m_units; }

    // Appends the next unit, shown for the character at `byte`.
    void append(int byte) {
        const int unit = m_units++;
        const int shift = byte - unit;
        if (m_shifts.empty() ? shift != 0 : m_shifts.back().shift != shift) {
            m_shifts.push_back({unit, shift});
        }
    }

    // The byte of `unit`; the text's length past the last unit.
    std::size_t byteOf(int unit) const {
        if (unit < 0 || unit >= m_units) {
            return text.size();
        }
        int shift = 0;
        for (const Shift& change : m_shifts) {
            if (change.from > unit) {
                break;
            }
            shift = change.shift;
        }
        return static_cast<std::size_t>(unit + shift);
    }

    // The first unit whose character starts at `position` or later; units() when none does.
    int unitAt(std::size_t position) const {
        int shift = 0;
        std::size_t next = 0;
        for (int unit = 0; unit < m_units; ++unit) {
            while (next < m_shifts.size() && m_shifts[next].from <= unit) {
                shift = m_shifts[next++].shift;
            }
            if (static_cast<std::size_t>(unit + shift) >= position) {
                return unit;
            }
        }
        return m_units;
    }

private:
    struct Shift {
        int from;   // first unit with this shift
        int shift;  // byte minus unit
    };
    int m_units = 0;
    std::vector<Shift> m_shifts;
};

}  // namespace

// The Qt side of an editor.
class EditorView : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

    Editor* owner = nullptr;
    std::shared_ptr<const EditorHooks> hooks;
    std::function<void(const std::string&, std::size_t)> onDoubleClick;
    std::function<void()> onChanged;
    std::function<std::size_t(int block, int unit)> byteAt;
    std::function<std::string(int block)> lineTextAt;
    // Builds the document from the program's text when that waits for the editor to be seen.
    std::function<void()> renderPending;
    int rowsHeight = 0;  // height of the rows asked for; 0 for Qt's own
    bool setUp = false;

    QSize sizeHint() const override {
        const QSize hint = QTextEdit::sizeHint();
        return rowsHeight > 0 ? QSize(hint.width(), rowsHeight) : hint;
    }

    QSize minimumSizeHint() const override {
        const QSize hint = QTextEdit::minimumSizeHint();
        return rowsHeight > 0 ? QSize(hint.width(), rowsHeight) : hint;
    }

    void reportError(int number) {
        if (hooks && owner != nullptr) {
            detail::invokeHook(hooks->error, *owner, number);
        }
    }

    void doPaste() {
        if (isReadOnly()) {
            return;
        }
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (data == nullptr || data->formats().isEmpty()) {
            reportError(editor_error::kClipboardEmpty);
        } else if (!data->hasText()) {
            reportError(editor_error::kClipboardNotText);
        } else {
            insertPlainText(data->text());
        }
    }

    void doCopy(bool andCut) {
        if (!textCursor().hasSelection()) {
            reportError(editor_error::kNoAreaMarked);
        } else if (andCut && !isReadOnly()) {
            cut();
        } else {
            copy();
        }
    }

    void doUndo() {
        if (isReadOnly() || !document()->isUndoAvailable()) {
            reportError(editor_error::kNothingToUndo);
        } else {
            undo();
        }
    }

    void doRedo() {
        if (isReadOnly() || !document()->isRedoAvailable()) {
            reportError(editor_error::kNothingToRedo);
        } else {
            redo();
        }
    }

    void runSetup() {
        if (setUp) {
            return;
        }
        bool ok = true;
        if (hooks && hooks->setup) {
            detail::invokeHook([this, &ok] { ok = hooks->setup(*owner); });
        }
        setUp = ok;
    }

    void runCleanup() {
        if (!setUp) {
            return;
        }
        setUp = false;
        if (hooks && owner != nullptr) {
            detail::invokeHook(hooks->cleanup, *owner);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (isReadOnly() && event->modifiers() == Qt::NoModifier && movesThroughWindow(*event)) {
            // A text that cannot be edited has no cursor to move: the window takes the key.
            event->ignore();
            return;
        }
        if (event == QKeySequence::Paste) {
            doPaste();
        } else if (event == QKeySequence::Copy) {
            doCopy(false);
        } else if (event == QKeySequence::Cut) {
            doCopy(true);
        } else if (event == QKeySequence::Undo) {
            doUndo();
        } else if (event == QKeySequence::Redo) {
            doRedo();
        } else {
            QTextEdit::keyPressEvent(event);
            return;
        }
        event->accept();
    }

    static bool movesThroughWindow(const QKeyEvent& event) {
        switch (event.key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Delete:
                return true;
            default:
                return false;
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        QTextCursor cursor = cursorForPosition(at);
        // The nearest gap between characters: left of it means the character before it.
        if (at.x() < cursorRect(cursor).left() && cursor.positionInBlock() > 0) {
            cursor.movePosition(QTextCursor::Left);
        }
        const int block = cursor.blockNumber();
        const int unit = cursor.positionInBlock();
        QTextEdit::mouseDoubleClickEvent(event);
        if (onDoubleClick && lineTextAt && byteAt) {
            const std::string line = lineTextAt(block);
            const std::size_t position = byteAt(block, unit);
            detail::invokeHook(onDoubleClick, line, position);
        }
    }

    void showEvent(QShowEvent* event) override {
        QTextEdit::showEvent(event);
        // Set-up first: it usually sets the colour map, and the text is then built once.
        runSetup();
        if (renderPending) {
            renderPending();
        }
    }

    void paintEvent(QPaintEvent* event) override {
        // Drawn without being shown (rendered to a picture).
        if (renderPending) {
            renderPending();
        }
        QTextEdit::paintEvent(event);
    }

    void hideEvent(QHideEvent* event) override {
        runCleanup();
        QTextEdit::hideEvent(event);
    }

    void dragEnterEvent(QDragEnterEvent* event) override {
        if (hooks && hooks->dragQuery) {
            bool accept = false;
            detail::invokeHook([this, &accept] { accept = hooks->dragQuery(*owner); });
            if (!accept) {
                event->ignore();
                return;
            }
        }
        QTextEdit::dragEnterEvent(event);
    }

    void insertFromMimeData(const QMimeData* source) override {
        // Texts come in as plain text: styles are the program's business.
        if (source->hasText()) {
            insertPlainText(source->text());
        }
    }
};

struct Editor::Impl {
    EditorView* view = nullptr;
    int rows = 0;
    bool changed = false;
    bool loading = false;
    // The lines as the program set them; empty once the user has edited the text.
    std::vector<LineMap> lines;
    bool linesValid = false;
    // The program's text waits to be built into the document until the editor is seen or
    // asked about it: set-up and clean-up change the colour map, and each change would
    // build it anew.
    bool renderWaits = false;
    bool disposing = false;
    std::string contents;
    std::optional<PenTable> colourMap;

    // The map of `block`: as set by the program, or made from what the document holds now.
    LineMap lineMap(int block) const {
        if (linesValid && block >= 0 && static_cast<std::size_t>(block) < lines.size()) {
            return lines[static_cast<std::size_t>(block)];
        }
        const QTextBlock found = view->document()->findBlockByNumber(block);
        LineMap map;
        map.text = found.isValid() ? detail::fromQt(found.text()) : std::string();
        for (const int byte : detail::toQtWithOffsets(map.text).byteOffsets) {
            map.append(byte);
        }
        return map;
    }

    QTextCharFormat format(const detail::TextStyle& style) const {
        QTextCharFormat format;
        format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(style.italic);
        format.setFontUnderline(style.underline);
        if (colourMap && style.pen >= 0 && style.pen < static_cast<int>(colourMap->size())) {
            format.setForeground(toQColor((*colourMap)[static_cast<std::size_t>(style.pen)]));
        }
        return format;
    }

    void ensureRendered() {
        if (renderWaits) {
            render();
        }
    }

    // An editing shortcut typed into the editor, acting on the text as it shows.
    bool pressShortcut(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        ensureRendered();
        return detail::sendKey(view, key, {}, modifiers);
    }

    // Builds the document now when the editor shows it, or when it is seen or asked next.
    void renderWhenSeen() {
        if (view->isVisible() && !disposing) {
            render();
        } else {
            renderWaits = true;
        }
    }

    void render() {
        renderWaits = false;
        loading = true;
        QTextDocument* document = view->document();
        document->setUndoRedoEnabled(false);
        // Clearing makes the document's inner structure anew, at several kilobytes: a document
        // that is still empty (the first text of a tweet view) is filled as it is.
        if (!document->isEmpty()) {
            document->clear();
        }
        lines.clear();
        QTextCursor cursor(document);
        // One change for the whole text: a shown editor lays it out once, not run by run.
        cursor.beginEditBlock();
        bool first = true;
        for (const detail::StyledLine& line : detail::parseStyledText(contents)) {
            QTextBlockFormat blockFormat;
            blockFormat.setAlignment(toQtAlignment(line.alignment));
            if (first) {
                cursor.setBlockFormat(blockFormat);
                first = false;
            } else {
                cursor.insertBlock(blockFormat, QTextCharFormat());
            }
            LineMap map;
            map.text = line.text;
            for (const detail::StyledRun& run : line.runs) {
                const detail::DecodedText shown = detail::toQtWithOffsets(
                    std::string_view(line.text).substr(run.start, run.length));
                for (const int offset : shown.byteOffsets) {
                    map.append(static_cast<int>(run.start) + offset);
                }
                cursor.insertText(shown.text, format(run.style));
            }
            lines.push_back(std::move(map));
        }
        cursor.endEditBlock();
        linesValid = true;
        document->setUndoRedoEnabled(true);
        document->clearUndoRedoStacks();
        loading = false;
    }

    std::size_t byteAt(int block, int unit) {
        ensureRendered();
        return lineMap(block).byteOf(unit);
    }

    // The unit that shows the character at byte `position` (markers: the next one shown).
    int unitAt(int block, std::size_t position) {
        ensureRendered();
        return lineMap(block).unitAt(position);
    }
};

EditorClass::EditorClass(EditorHooks hooks)
    : m_hooks(std::make_shared<const EditorHooks>(std::move(hooks))) {}

EditorClass::~EditorClass() = default;

std::unique_ptr<Editor> EditorClass::create() const {
    return std::make_unique<Editor>(m_hooks);
}

const EditorHooks& EditorClass::hooks() const {
    return *m_hooks;
}

Editor::Editor() : Editor(nullptr) {}

Editor::Editor(std::shared_ptr<const EditorHooks> hooks)
    : Widget(detail::makeQtSide<EditorView>()), m_impl(std::make_unique<Impl>()) {
    Impl& d = *m_impl;
    d.view = static_cast<EditorView*>(qwidget());
    d.view->owner = this;
    d.view->hooks = std::move(hooks);
    d.view->setAcceptRichText(false);
    d.view->setFocusPolicy(Qt::StrongFocus);
    d.view->byteAt = [impl = m_impl.get()](int block, int unit) {
        return impl->byteAt(block, unit);
    };
    d.view->lineTextAt = [impl = m_impl.get()](int block) {
        impl->ensureRendered();
        return impl->lineMap(block).text;
    };
    d.view->renderPending = [impl = m_impl.get()] { impl->ensureRendered(); };
    // The light background the pen colours were chosen for, and black plain text, whatever
    // the desktop's palette: pen 0 is black, and must stay readable beside plain text.
    QPalette palette = d.view->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(240, 240, 240));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
    d.view->setPalette(palette);
    QObject::connect(d.view->document(), &QTextDocument::contentsChanged, d.view,
                     [impl = m_impl.get()] {
                         if (impl->loading) {
                             return;
                         }
                         impl->linesValid = false;
                         if (!impl->changed) {
                             impl->changed = true;
                             detail::invokeHook(impl->view->onChanged);
                         }
                     });
}

Editor::~Editor() {
    Impl& d = *m_impl;
    d.disposing = true;
    d.view->runCleanup();
    // The Qt side may outlive this object for a moment (disposed of during a hook): nothing
    // of it may call back here.
    QObject::disconnect(d.view->document(), nullptr, d.view, nullptr);
    d.view->owner = nullptr;
    d.view->byteAt = nullptr;
    d.view->lineTextAt = nullptr;
    d.view->renderPending = nullptr;
    d.view->onChanged = nullptr;
}

void Editor::setReadOnly(bool readOnly) {
    m_impl->view->setReadOnly(readOnly);
    if (readOnly) {
        m_impl->view->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                              Qt::TextSelectableByKeyboard);
    }
}

bool Editor::readOnly() const {
    return m_impl->view->isReadOnly();
}

void Editor::setTabChangesFocus(bool changesFocus) {
    m_impl->view->setTabChangesFocus(changesFocus);
}

bool Editor::tabChangesFocus() const {
    return m_impl->view->tabChangesFocus();
}

void Editor::setRows(int rows) {
    Impl& d = *m_impl;
    d.rows = rows;
    const int margins = static_cast<int>(2 * d.view->document()->documentMargin()) +
                        2 * d.view->frameWidth() + d.view->contentsMargins().top() +
                        d.view->contentsMargins().bottom();
    // The rows are the editor's height as laid out and its least height; free space reaches
    // it only through the weight of its group.
    d.view->rowsHeight = rows * d.view->fontMetrics().lineSpacing() + margins;
    d.view->setMinimumHeight(d.view->rowsHeight);
    d.view->resize(d.view->width(), d.view->rowsHeight);
    d.view->setSizePolicy(d.view->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    d.view->updateGeometry();
}

int Editor::rows() const {
    return m_impl->rows;
}

void Editor::setContents(std::string_view contents) {
    m_impl->contents = contents;
    m_impl->renderWhenSeen();
    m_impl->changed = false;
}

std::string Editor::contents() const {
    std::string text;
    for (std::size_t line = 0; line < lineCount(); ++line) {
        if (line > 0) {
            text += '\n';
        }
        text += lineText(line);
    }
    return text;
}

std::size_t Editor::lineCount() const {
    m_impl->ensureRendered();
    return static_cast<std::size_t>(m_impl->view->document()->blockCount());
}

std::string Editor::lineText(std::size_t line) const {
    m_impl->ensureRendered();
    return m_impl->lineMap(static_cast<int>(line)).text;
}

std::string Editor::shownLine(std::size_t line) const {
    m_impl->ensureRendered();
    const QTextBlock block = m_impl->view->document()->findBlockByNumber(static_cast<int>(line));
    return block.isValid() ? detail::fromQt(block.text()) : std::string();
}

bool Editor::changed() const {
    return m_impl->changed;
}

void Editor::setOnChanged(std::function<void()> hook) {
    m_impl->view->onChanged = std::move(hook);
}

void Editor::clearChanged() {
    m_impl->changed = false;
}

void Editor::setColourMap(const PenTable& pens) {
    Impl& d = *m_impl;
    if (d.colourMap == pens) {
        return;
    }
    d.colourMap = pens;
    if (d.linesValid || d.renderWaits) {
        d.renderWhenSeen();
    }
}

void Editor::clearColourMap() {
    Impl& d = *m_impl;
    if (!d.colourMap) {
        return;
    }
    d.colourMap.reset();
    if (d.linesValid || d.renderWaits) {
        d.renderWhenSeen();
    }
}

std::optional<PenTable> Editor::colourMap() const {
    return m_impl->colourMap;
}

void Editor::setOnDoubleClick(
    std::function<void(const std::string& line, std::size_t position)> hook) {
    m_impl->view->onDoubleClick = std::move(hook);
}

bool Editor::isSetUp() const {
    return m_impl->view->setUp;
}

Editor::ShownStyle Editor::shownStyle(std::size_t line, std::size_t position) const {
    Impl& d = *m_impl;
    d.ensureRendered();
    const int block = static_cast<int>(line);
    const QTextBlock found = d.view->document()->findBlockByNumber(block);
    ShownStyle style;
    style.colour = toRgb(d.view->palette().color(QPalette::Text));
    if (!found.isValid()) {
        return style;
    }
    QTextCursor cursor(found);
    cursor.setPosition(found.position() + d.unitAt(block, position));
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    style.bold = format.fontWeight() >= QFont::Bold;
    style.italic = format.fontItalic();
    style.underline = format.fontUnderline();
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        style.colour = toRgb(format.foreground().color());
    }
    return style;
}

bool Editor::lineCentred(std::size_t line) const {
    m_impl->ensureRendered();
    const QTextBlock found = m_impl->view->document()->findBlockByNumber(static_cast<int>(line));
    return found.isValid() && (found.blockFormat().alignment() & Qt::AlignHCenter);
}

bool Editor::type(std::string_view text) {
    m_impl->ensureRendered();
    return detail::sendText(m_impl->view, detail::toQt(text));
}

bool Editor::doubleClickAt(std::size_t line, std::size_t position) {
    m_impl->ensureRendered();
    EditorView* view = m_impl->view;
    const QTextBlock found = view->document()->findBlockByNumber(static_cast<int>(line));
    if (!found.isValid() || !detail::takesInput(view)) {
        return false;
    }
    QTextCursor cursor(found);
    cursor.setPosition(found.position() + m_impl->unitAt(static_cast<int>(line), position));
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
    const QRect gap = view->cursorRect(cursor);
    // Just right of the gap before the character: on the character itself.
    return detail::sendDoubleClick(view->viewport(), QPoint(gap.left() + 1, gap.center().y()));
}

bool Editor::paste() {
    return m_impl->pressShortcut(Qt::Key_V);
}

bool Editor::copy() {
    return m_impl->pressShortcut(Qt::Key_C);
}

bool Editor::cut() {
    return m_impl->pressShortcut(Qt::Key_X);
}

bool Editor::undo() {
    return m_impl->pressShortcut(Qt::Key_Z);
}

bool Editor::redo() {
    return m_impl->pressShortcut(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

void Editor::selectAll() {
    m_impl->ensureRendered();
    m_impl->view->selectAll();
}

}  // namespace tk
