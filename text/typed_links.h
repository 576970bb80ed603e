#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The links in a text as typed, found by the rules the service shortened them by, so that
// each can be counted at the length of its short form.
//
// A link begins at the start of the text or after a character that is neither a character of
// a host name (below) nor one of "@#$./", and is either
// - "http://" or "https://" (any case), a host name, an optional port and an optional path,
//   query or fragment; or
// - a bare host name of at least two labels, none empty or beginning or ending with "-",
//   whose last label is a known top-level domain
//   (top_level_domains.h), then an optional port and path. Under a country code the host
//   needs a path ("t.co/abc", "bbc.co.uk/news"), so that a sentence with a missing blank
//   ("over.so what") is no link. A host followed by "@" is the start of a mail address, no
//   link.
// Host names are ASCII letters, digits, "-" and "_" and letters from U+00C0 to U+1FFF. A path
// runs to the next blank or to any of `<>"` or a character from U+2000 on (punctuation, CJK,
// emoji, which the service never took into a link); trailing ".,:;!?'\")]}" are left out,
// a ")" only when it closes no "(" of the link.

struct CodePointSpan {
    std::size_t start = 0;
    std::size_t end = 0;  // one past the last code point

    bool operator==(const CodePointSpan&) const = default;
};

// The links of `text`, in order, each as its code point positions.
std::vector<CodePointSpan> findTypedLinks(std::u32string_view text);
