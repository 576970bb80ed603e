#include "text/html_entity_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HtmlEntityTable, HoldsAllEntitiesSortedByteWise) {
    const auto table = htmlEntityTable();
    ASSERT_EQ(table.size(), 253u);
    EXPECT_EQ(table.front().name, "AElig;");
    EXPECT_EQ(table[1].name, "Aacute;");
    EXPECT_EQ(table[2].name, "Acirc;");
    EXPECT_EQ(table[table.size() - 3].name, "zeta;");
    EXPECT_EQ(table[table.size() - 2].name, "zwj;");
    EXPECT_EQ(table.back().name, "zwnj;");
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(table[i - 1].name, table[i].name) << "at " << i;
    }
}

TEST(HtmlEntityTable, NamesEndAtTheirOnlySemicolonAndValuesFitThreeBytes) {
    for (const HtmlEntity& entity : htmlEntityTable()) {
        ASSERT_GE(entity.name.size(), 3u) << entity.name;
        EXPECT_EQ(entity.name.find(';'), entity.name.size() - 1) << entity.name;
        EXPECT_GE(entity.value().size(), 1u) << entity.name;
        EXPECT_LE(entity.value().size(), 3u) << entity.name;
        // "&" plus the name is longer than the value, which makes in-place decoding safe.
        EXPECT_GT(entity.name.size() + 1, entity.value().size()) << entity.name;
    }
}

TEST(HtmlEntityTable, CodePointsAndUtf8OfEachGroup) {
    struct Case {
        const char* name;
        char32_t codePoint;
        const char* utf8;
    };
    const Case cases[] = {
        {"quot;", 0x22, "\""},
        {"amp;", 0x26, "&"},
        {"apos;", 0x27, "'"},
        {"lt;", 0x3C, "<"},
        {"gt;", 0x3E, ">"},
        {"nbsp;", 0xA0, "\xC2\xA0"},
        {"sup1;", 0xB9, "\xC2\xB9"},
        {"frac34;", 0xBE, "\xC2\xBE"},
        {"Auml;", 0xC4, "\xC3\x84"},
        {"auml;", 0xE4, "\xC3\xA4"},
        {"yuml;", 0xFF, "\xC3\xBF"},
        {"OElig;", 0x152, "\xC5\x92"},
        {"Yuml;", 0x178, "\xC5\xB8"},
        {"fnof;", 0x192, "\xC6\x92"},
        {"Omega;", 0x3A9, "\xCE\xA9"},
        {"sigmaf;", 0x3C2, "\xCF\x82"},
        {"thetasym;", 0x3D1, "\xCF\x91"},
        {"piv;", 0x3D6, "\xCF\x96"},
        {"zwnj;", 0x200C, "\xE2\x80\x8C"},
        {"mdash;", 0x2014, "\xE2\x80\x94"},
        {"euro;", 0x20AC, "\xE2\x82\xAC"},
        {"image;", 0x2111, "\xE2\x84\x91"},
        {"alefsym;", 0x2135, "\xE2\x84\xB5"},
        {"hArr;", 0x21D4, "\xE2\x87\x94"},
        {"sdot;", 0x22C5, "\xE2\x8B\x85"},
        {"lang;", 0x3008, "\xE3\x80\x88"},
        {"rang;", 0x3009, "\xE3\x80\x89"},
        {"loz;", 0x25CA, "\xE2\x97\x8A"},
        {"diams;", 0x2666, "\xE2\x99\xA6"},
    };
    for (const Case& c : cases) {
        const HtmlEntity* entity = findHtmlEntity(c.name);
        ASSERT_NE(entity, nullptr) << c.name;
        EXPECT_EQ(entity->codePoint, c.codePoint) << c.name;
        EXPECT_EQ(entity->value(), c.utf8) << c.name;
    }
}

TEST(HtmlEntityTable, LookupFindsEveryEntryAndOnlyExactNames) {
    for (const HtmlEntity& entity : htmlEntityTable()) {
        EXPECT_EQ(findHtmlEntity(entity.name), &entity) << entity.name;
    }
    for (const char* name : {"", ";", "amp", "AMP;", "ampx;", "Amp;", "AAAA;", "zzzz;", "sup4;",
                             "lang", "thetasym;x"}) {
        EXPECT_EQ(findHtmlEntity(name), nullptr) << name;
    }
}

}  // namespace
