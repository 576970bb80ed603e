#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/colour.h"
#include "toolkit/group.h"
#include "toolkit/widget.h"

namespace tk {

// A line (or lines) of text. Escapes for bold, italic, underline and alignment are shown as
// styles (see the editor); with plain set, the text is shown exactly as given.
class Text : public Widget {
public:
    explicit Text(std::string_view contents = {});
    ~Text();

    void setContents(std::string_view contents);
    std::string contents() const;
    // What the user reads: the contents without escapes and link markers.
    std::string shownText() const;

    void setFrame(Frame frame);
    Frame frame() const;

    void setBold(bool bold);
    bool bold() const;

    // Plain: escape bytes are not interpreted.
    void setPlain(bool plain);
    bool plain() const;

    // Wrapped: long lines break between words to fit the width the text is given.
    void setWrapped(bool wrapped);
    bool wrapped() const;

    // The colour the whole text is drawn in; none for the style's normal text colour.
    void setColour(std::optional<Rgb> colour);
    std::optional<Rgb> colour() const;
    // The colour the text is drawn in now, as the label paints it.
    Rgb shownColour() const;

private:
    void show();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
