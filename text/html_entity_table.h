#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// One named character reference of HTML: the name as it follows the "&", including its ";",
// and the UTF-8 bytes of the character it stands for (at most three).
struct HtmlEntity {
    std::string_view name;
    char32_t codePoint;
    char utf8[3];
    unsigned char utf8Length;

    std::string_view value() const { return {utf8, utf8Length}; }
};

// The entities of HTML 4.01 plus "apos;", sorted by name in ascending byte order.
std::span<const HtmlEntity> htmlEntityTable();

// Binary search for the entry named exactly `name` (with its ";"); nullptr when there is none.
const HtmlEntity* findHtmlEntity(std::string_view name);
