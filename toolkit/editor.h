#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/colour.h"
#include "toolkit/widget.h"

namespace tk {

class Editor;

// Error numbers that an editor reports to its class.
namespace editor_error {
constexpr int kClipboardEmpty = 1;
constexpr int kClipboardNotText = 2;
constexpr int kNoAreaMarked = 5;
constexpr int kNothingToRedo = 7;
constexpr int kNothingToUndo = 8;
}  // namespace editor_error

// What a class of editors adds to the plain editor. Each hook sees the event first; the
// editor's own handling follows (there is none to follow for set-up, clean-up and errors).
struct EditorHooks {
    // The editor is placed on the screen (its window opens); false reports a failure, and the
    // editor is then not set up and gets no clean-up.
    std::function<bool(Editor&)> setup;
    // The editor leaves the screen (its window closes, or it is disposed of while shown).
    std::function<void(Editor&)> cleanup;
    // Whether something dragged over the editor may be dropped on it.
    std::function<bool(Editor&)> dragQuery;
    // An error such as pasting from an empty clipboard, by its number (editor_error).
    std::function<void(Editor&, int errorNumber)> error;
};

// A class of editors: the plain editor with a set of hooks.
class EditorClass {
public:
    explicit EditorClass(EditorHooks hooks = {});
    ~EditorClass();

    std::unique_ptr<Editor> create() const;
    const EditorHooks& hooks() const;

private:
    std::shared_ptr<const EditorHooks> m_hooks;
};

// Eight colours, selected in a text with the pen escape ESC "p[n]".
using PenTable = std::array<Rgb, 8>;

inline constexpr PenTable kStandardPens = {{
    {0, 0, 0},        // black
    {255, 255, 255},  // white
    {255, 0, 0},      // red
    {0, 255, 0},      // green
    {0, 255, 255},    // cyan
    {255, 255, 0},    // yellow
    {0, 0, 255},      // blue
    {255, 0, 255},    // magenta
}};

// A multi-line text editor, editable or read-only. A read-only editor leaves the keys that
// move through the window's content (Up, Down, Page Up, Page Down, Home, End, Return,
// Delete, without qualifiers) to the window's key hook.
//
// Contents are set with escapes for styles (ESC "u" underline, ESC "b" bold, ESC "i" italic,
// ESC "n" normal, ESC "p[n]" pen n of the colour map, ESC "c"/"l"/"r" line alignment); the
// link marker byte 0x01 stays in the text of its line but is never shown. A line's text is
// the line without escapes, markers included; positions in it are byte offsets.
class Editor : public Widget {
public:
    Editor();
    explicit Editor(std::shared_ptr<const EditorHooks> hooks);
    ~Editor();

    void setReadOnly(bool readOnly);
    bool readOnly() const;

    // Tab moves the focus on (Shift-Tab back) instead of typing a tab.
    void setTabChangesFocus(bool changesFocus);
    bool tabChangesFocus() const;

    // Height in text rows.
    void setRows(int rows);
    int rows() const;

    // Replaces the text; clears the changed flag without notifying.
    void setContents(std::string_view contents);
    // The lines' texts joined by line feeds.
    std::string contents() const;
    std::size_t lineCount() const;
    std::string lineText(std::size_t line) const;
    // What line `line` shows: its text without the link markers.
    std::string shownLine(std::size_t line) const;

    // The changed flag: set by every edit of the user; the hook runs each time it is set.
    bool changed() const;
    void setOnChanged(std::function<void()> hook);
    void clearChanged();  // without running the hook

    // The colours of the pen escapes; without a colour map they show in the normal colour.
    void setColourMap(const PenTable& pens);
    void clearColourMap();
    std::optional<PenTable> colourMap() const;

    // Runs on a double-click with the clicked line's text and the byte position in it of the
    // character under the pointer (the line's length past its end).
    void setOnDoubleClick(std::function<void(const std::string& line, std::size_t position)> hook);

    // Whether the editor is set up on the screen now (between set-up and clean-up).
    bool isSetUp() const;

    // How the character at `position` of `line` is shown.
    struct ShownStyle {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        Rgb colour;
    };
    ShownStyle shownStyle(std::size_t line, std::size_t position) const;
    bool lineCentred(std::size_t line) const;

    // Driving the editor as a user would; false when it takes no input.
    bool type(std::string_view text);
    bool doubleClickAt(std::size_t line, std::size_t position);
    bool paste();
    bool copy();
    bool cut();
    bool undo();
    bool redo();
    void selectAll();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
