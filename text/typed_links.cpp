#include "text/typed_links.h"

#include <string_view>

#include "text/top_level_domains.h"

namespace {

bool isAsciiLetterOrDigit(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

bool isHostCharacter(char32_t c) {
    return isAsciiLetterOrDigit(c) || c == U'-' || c == U'_' || (c >= 0xC0 && c < 0x2000);
}

// Inside a word or a name a link cannot begin; this also keeps the search linear.
bool mayPrecedeLink(char32_t c) {
    return !isHostCharacter(c) &&
           std::u32string_view(U"@#$./").find(c) == std::u32string_view::npos;
}

bool isBlank(char32_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0);
}

bool isPathCharacter(char32_t c) {
    return !isBlank(c) && c < 0x2000 && c != U'<' && c != U'>' && c != U'"';
}

bool isTrailingPunctuation(char32_t c) {
    return std::u32string_view(U".,:;!?'\")]}").find(c) != std::u32string_view::npos;
}

char32_t asciiLower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

bool startsWithIgnoringCase(std::u32string_view text, std::u32string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (asciiLower(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The length of the scheme at the start of `text`, or 0.
std::size_t schemeLength(std::u32string_view text) {
    for (std::u32string_view scheme :
         {std::u32string_view(U"http://"), std::u32string_view(U"https://")}) {
        if (startsWithIgnoringCase(text, scheme)) {
            return scheme.size();
        }
    }
    return 0;
}

// The end of the host name's characters and dots from `at`, trailing dots left out.
std::size_t hostEnd(std::u32string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && (isHostCharacter(text[end]) || text[end] == U'.')) {
        ++end;
    }
    while (end > at && text[end - 1] == U'.') {
        --end;
    }
    return end;
}

// After a host: ":" and digits.
std::size_t portEnd(std::u32string_view text, std::size_t at) {
    if (at + 1 < text.size() && text[at] == U':' && text[at + 1] >= U'0' && text[at + 1] <= U'9') {
        std::size_t end = at + 1;
        while (end < text.size() && text[end] >= U'0' && text[end] <= U'9') {
            ++end;
        }
        return end;
    }
    return at;
}

// After a host and port: a path, query or fragment, without its trailing punctuation.
std::size_t pathEnd(std::u32string_view text, std::size_t at) {
    if (at >= text.size() ||
        std::u32string_view(U"/?#").find(text[at]) == std::u32string_view::npos) {
        return at;
    }
    std::size_t end = at;
    int openParentheses = 0;
    while (end < text.size() && isPathCharacter(text[end])) {
        openParentheses += text[end] == U'(' ? 1 : text[end] == U')' ? -1 : 0;
        ++end;
    }
    while (end > at && isTrailingPunctuation(text[end - 1])) {
        if (text[end - 1] == U')' && openParentheses < 0) {
            ++openParentheses;
        } else if (text[end - 1] == U')') {
            break;
        }
        --end;
    }
    return end;
}

// Every label of the name has a character and neither begins nor ends with "-".
bool hasWellFormedLabels(std::u32string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find(U'.', start);
        if (end == std::u32string_view::npos) {
            end = name.size();
        }
        if (end == start || name[start] == U'-' || name[end - 1] == U'-') {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// A link with a scheme at `at`; its end, or `at` when there is none.
std::size_t schemeLinkEnd(std::u32string_view text, std::size_t at) {
    const std::size_t scheme = schemeLength(text.substr(at));
    if (scheme == 0) {
        return at;
    }
    const std::size_t hostStart = at + scheme;
    if (hostStart >= text.size() || !isHostCharacter(text[hostStart])) {
        return at;
    }
    return pathEnd(text, portEnd(text, hostEnd(text, hostStart)));
}

// A bare host name at `at`; the end of the link, or `at` when there is none.
std::size_t bareLinkEnd(std::u32string_view text, std::size_t at) {
    if (!isHostCharacter(text[at])) {
        return at;
    }
    const std::size_t end = hostEnd(text, at);
    const std::u32string_view host = text.substr(at, end - at);
    // The longest name ending in a known domain, read from its last label backwards.
    std::size_t labelEnd = host.size();
    while (true) {
        const std::size_t dot = host.rfind(U'.', labelEnd - 1);
        if (dot == std::u32string_view::npos || dot == 0) {
            return at;
        }
        const std::u32string_view label = host.substr(dot + 1, labelEnd - dot - 1);
        const TopLevelDomain kind = topLevelDomainKind(label);
        if (kind != TopLevelDomain::Unknown) {
            const std::size_t nameEnd = at + labelEnd;
            if (!hasWellFormedLabels(host.substr(0, labelEnd)) ||
                (nameEnd < text.size() && text[nameEnd] == U'@')) {
                return at;
            }
            const std::size_t port = portEnd(text, nameEnd);
            const std::size_t linkEnd = pathEnd(text, port);
            const bool hasPath = linkEnd > port && text[port] == U'/';
            return kind == TopLevelDomain::Generic || hasPath ? linkEnd : at;
        }
        labelEnd = dot;
    }
}

}  // namespace

std::vector<CodePointSpan> findTypedLinks(std::u32string_view text) {
    std::vector<CodePointSpan> links;
    std::size_t i = 0;
    while (i < text.size()) {
        if (i > 0 && !mayPrecedeLink(text[i - 1])) {
            ++i;
            continue;
        }
        std::size_t end = schemeLinkEnd(text, i);
        if (end == i) {
            end = bareLinkEnd(text, i);
        }
        if (end > i) {
            links.push_back({i, end});
            i = end;
        } else {
            ++i;
        }
    }
    return links;
}
