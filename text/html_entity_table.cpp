#include "text/html_entity_table.h"

#include <array>
#include <cstdint>

#include "text/utf8.h"

namespace {

constexpr HtmlEntity entity(std::string_view name, char32_t codePoint) {
    HtmlEntity e{name, codePoint, {}, 0};
    char utf8[4] = {};
    const std::size_t length = encodeUtf8(codePoint, utf8);
    if (length > sizeof e.utf8) {
        return e;  // left empty, which the check below the table refuses
    }
    for (std::size_t i = 0; i < length; ++i) {
        e.utf8[i] = utf8[i];
    }
    e.utf8Length = static_cast<unsigned char>(length);
    return e;
}

// "lang;" and "rang;" deliberately map to the CJK angle brackets U+3008 and U+3009.
constexpr std::array kEntities = {
    entity("AElig;", 0x00C6),   entity("Aacute;", 0x00C1),  entity("Acirc;", 0x00C2),
    entity("Agrave;", 0x00C0),  entity("Alpha;", 0x0391),   entity("Aring;", 0x00C5),
    entity("Atilde;", 0x00C3),  entity("Auml;", 0x00C4),    entity("Beta;", 0x0392),
    entity("Ccedil;", 0x00C7),  entity("Chi;", 0x03A7),     entity("Dagger;", 0x2021),
    entity("Delta;", 0x0394),   entity("ETH;", 0x00D0),     entity("Eacute;", 0x00C9),
    entity("Ecirc;", 0x00CA),   entity("Egrave;", 0x00C8),  entity("Epsilon;", 0x0395),
    entity("Eta;", 0x0397),     entity("Euml;", 0x00CB),    entity("Gamma;", 0x0393),
    entity("Iacute;", 0x00CD),  entity("Icirc;", 0x00CE),   entity("Igrave;", 0x00CC),
    entity("Iota;", 0x0399),    entity("Iuml;", 0x00CF),    entity("Kappa;", 0x039A),
    entity("Lambda;", 0x039B),  entity("Mu;", 0x039C),      entity("Ntilde;", 0x00D1),
    entity("Nu;", 0x039D),      entity("OElig;", 0x0152),   entity("Oacute;", 0x00D3),
    entity("Ocirc;", 0x00D4),   entity("Ograve;", 0x00D2),  entity("Omega;", 0x03A9),
    entity("Omicron;", 0x039F), entity("Oslash;", 0x00D8),  entity("Otilde;", 0x00D5),
    entity("Ouml;", 0x00D6),    entity("Phi;", 0x03A6),     entity("Pi;", 0x03A0),
    entity("Prime;", 0x2033),   entity("Psi;", 0x03A8),     entity("Rho;", 0x03A1),
    entity("Scaron;", 0x0160),  entity("Sigma;", 0x03A3),   entity("THORN;", 0x00DE),
    entity("Tau;", 0x03A4),     entity("Theta;", 0x0398),   entity("Uacute;", 0x00DA),
    entity("Ucirc;", 0x00DB),   entity("Ugrave;", 0x00D9),  entity("Upsilon;", 0x03A5),
    entity("Uuml;", 0x00DC),    entity("Xi;", 0x039E),      entity("Yacute;", 0x00DD),
    entity("Yuml;", 0x0178),    entity("Zeta;", 0x0396),    entity("aacute;", 0x00E1),
    entity("acirc;", 0x00E2),   entity("acute;", 0x00B4),   entity("aelig;", 0x00E6),
    entity("agrave;", 0x00E0),  entity("alefsym;", 0x2135), entity("alpha;", 0x03B1),
    entity("amp;", 0x0026),     entity("and;", 0x2227),     entity("ang;", 0x2220),
    entity("apos;", 0x0027),    entity("aring;", 0x00E5),   entity("asymp;", 0x2248),
    entity("atilde;", 0x00E3),  entity("auml;", 0x00E4),    entity("bdquo;", 0x201E),
    entity("beta;", 0x03B2),    entity("brvbar;", 0x00A6),  entity("bull;", 0x2022),
    entity("cap;", 0x2229),     entity("ccedil;", 0x00E7),  entity("cedil;", 0x00B8),
    entity("cent;", 0x00A2),    entity("chi;", 0x03C7),     entity("circ;", 0x02C6),
    entity("clubs;", 0x2663),   entity("cong;", 0x2245),    entity("copy;", 0x00A9),
    entity("crarr;", 0x21B5),   entity("cup;", 0x222A),     entity("curren;", 0x00A4),
    entity("dArr;", 0x21D3),    entity("dagger;", 0x2020),  entity("darr;", 0x2193),
    entity("deg;", 0x00B0),     entity("delta;", 0x03B4),   entity("diams;", 0x2666),
    entity("divide;", 0x00F7),  entity("eacute;", 0x00E9),  entity("ecirc;", 0x00EA),
    entity("egrave;", 0x00E8),  entity("empty;", 0x2205),   entity("emsp;", 0x2003),
    entity("ensp;", 0x2002),    entity("epsilon;", 0x03B5), entity("equiv;", 0x2261),
    entity("eta;", 0x03B7),     entity("eth;", 0x00F0),     entity("euml;", 0x00EB),
    entity("euro;", 0x20AC),    entity("exist;", 0x2203),   entity("fnof;", 0x0192),
    entity("forall;", 0x2200),  entity("frac12;", 0x00BD),  entity("frac14;", 0x00BC),
    entity("frac34;", 0x00BE),  entity("frasl;", 0x2044),   entity("gamma;", 0x03B3),
    entity("ge;", 0x2265),      entity("gt;", 0x003E),      entity("hArr;", 0x21D4),
    entity("harr;", 0x2194),    entity("hearts;", 0x2665),  entity("hellip;", 0x2026),
    entity("iacute;", 0x00ED),  entity("icirc;", 0x00EE),   entity("iexcl;", 0x00A1),
    entity("igrave;", 0x00EC),  entity("image;", 0x2111),   entity("infin;", 0x221E),
    entity("int;", 0x222B),     entity("iota;", 0x03B9),    entity("iquest;", 0x00BF),
    entity("isin;", 0x2208),    entity("iuml;", 0x00EF),    entity("kappa;", 0x03BA),
    entity("lArr;", 0x21D0),    entity("lambda;", 0x03BB),  entity("lang;", 0x3008),
    entity("laquo;", 0x00AB),   entity("larr;", 0x2190),    entity("lceil;", 0x2308),
    entity("ldquo;", 0x201C),   entity("le;", 0x2264),      entity("lfloor;", 0x230A),
    entity("lowast;", 0x2217),  entity("loz;", 0x25CA),     entity("lrm;", 0x200E),
    entity("lsaquo;", 0x2039),  entity("lsquo;", 0x2018),   entity("lt;", 0x003C),
    entity("macr;", 0x00AF),    entity("mdash;", 0x2014),   entity("micro;", 0x00B5),
    entity("middot;", 0x00B7),  entity("minus;", 0x2212),   entity("mu;", 0x03BC),
    entity("nabla;", 0x2207),   entity("nbsp;", 0x00A0),    entity("ndash;", 0x2013),
    entity("ne;", 0x2260),      entity("ni;", 0x220B),      entity("not;", 0x00AC),
    entity("notin;", 0x2209),   entity("nsub;", 0x2284),    entity("ntilde;", 0x00F1),
    entity("nu;", 0x03BD),      entity("oacute;", 0x00F3),  entity("ocirc;", 0x00F4),
    entity("oelig;", 0x0153),   entity("ograve;", 0x00F2),  entity("oline;", 0x203E),
    entity("omega;", 0x03C9),   entity("omicron;", 0x03BF), entity("oplus;", 0x2295),
    entity("or;", 0x2228),      entity("ordf;", 0x00AA),    entity("ordm;", 0x00BA),
    entity("oslash;", 0x00F8),  entity("otilde;", 0x00F5),  entity("otimes;", 0x2297),
    entity("ouml;", 0x00F6),    entity("para;", 0x00B6),    entity("part;", 0x2202),
    entity("permil;", 0x2030),  entity("perp;", 0x22A5),    entity("phi;", 0x03C6),
    entity("pi;", 0x03C0),      entity("piv;", 0x03D6),     entity("plusmn;", 0x00B1),
    entity("pound;", 0x00A3),   entity("prime;", 0x2032),   entity("prod;", 0x220F),
    entity("prop;", 0x221D),    entity("psi;", 0x03C8),     entity("quot;", 0x0022),
    entity("rArr;", 0x21D2),    entity("radic;", 0x221A),   entity("rang;", 0x3009),
    entity("raquo;", 0x00BB),   entity("rarr;", 0x2192),    entity("rceil;", 0x2309),
    entity("rdquo;", 0x201D),   entity("real;", 0x211C),    entity("reg;", 0x00AE),
    entity("rfloor;", 0x230B),  entity("rho;", 0x03C1),     entity("rlm;", 0x200F),
    entity("rsaquo;", 0x203A),  entity("rsquo;", 0x2019),   entity("sbquo;", 0x201A),
    entity("scaron;", 0x0161),  entity("sdot;", 0x22C5),    entity("sect;", 0x00A7),
    entity("shy;", 0x00AD),     entity("sigma;", 0x03C3),   entity("sigmaf;", 0x03C2),
    entity("sim;", 0x223C),     entity("spades;", 0x2660),  entity("sub;", 0x2282),
    entity("sube;", 0x2286),    entity("sum;", 0x2211),     entity("sup1;", 0x00B9),
    entity("sup2;", 0x00B2),    entity("sup3;", 0x00B3),    entity("sup;", 0x2283),
    entity("supe;", 0x2287),    entity("szlig;", 0x00DF),   entity("tau;", 0x03C4),
    entity("there4;", 0x2234),  entity("theta;", 0x03B8),   entity("thetasym;", 0x03D1),
    entity("thinsp;", 0x2009),  entity("thorn;", 0x00FE),   entity("tilde;", 0x02DC),
    entity("times;", 0x00D7),   entity("trade;", 0x2122),   entity("uArr;", 0x21D1),
    entity("uacute;", 0x00FA),  entity("uarr;", 0x2191),    entity("ucirc;", 0x00FB),
    entity("ugrave;", 0x00F9),  entity("uml;", 0x00A8),     entity("upsih;", 0x03D2),
    entity("upsilon;", 0x03C5), entity("uuml;", 0x00FC),    entity("weierp;", 0x2118),
    entity("xi;", 0x03BE),      entity("yacute;", 0x00FD),  entity("yen;", 0x00A5),
    entity("yuml;", 0x00FF),    entity("zeta;", 0x03B6),    entity("zwj;", 0x200D),
    entity("zwnj;", 0x200C),
};

// Byte-wise order, as std::string_view compares, written out for the short names.
constexpr int compareNames(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The lookup relies on the order and in-place decoding on values of at most three bytes; a
// table that breaks either must not build.
constexpr bool isSortedByName() {
    for (std::size_t i = 1; i < kEntities.size(); ++i) {
        if (compareNames(kEntities[i - 1].name, kEntities[i].name) >= 0) {
            return false;
        }
    }
    return true;
}
static_assert(isSortedByName(), "entity table must be sorted by name");

constexpr bool valuesFit() {
    for (const HtmlEntity& entry : kEntities) {
        if (entry.utf8Length == 0) {
            return false;
        }
    }
    return true;
}
static_assert(valuesFit(), "entity values must take one to three UTF-8 bytes");

constexpr std::size_t longestName() {
    std::size_t longest = 0;
    for (const HtmlEntity& entry : kEntities) {
        longest = entry.name.size() > longest ? entry.name.size() : longest;
    }
    return longest;
}
constexpr std::size_t kLongestName = longestName();

// kFirstWithByte[b] is the index of the first entry whose name starts with a byte >= b, so the
// search starts in the few entries that share the first byte of the name looked for.
constexpr auto kFirstWithByte = [] {
    std::array<std::uint16_t, 257> first{};
    std::size_t index = 0;
    for (std::size_t byte = 0; byte < first.size(); ++byte) {
        while (index < kEntities.size() &&
               static_cast<unsigned char>(kEntities[index].name[0]) < byte) {
            ++index;
        }
        first[byte] = static_cast<std::uint16_t>(index);
    }
    return first;
}();

}  // namespace

std::span<const HtmlEntity> htmlEntityTable() {
    return kEntities;
}

const HtmlEntity* findHtmlEntity(std::string_view name) {
    if (name.empty() || name.size() > kLongestName) {
        return nullptr;
    }
    const auto firstByte = static_cast<unsigned char>(name[0]);
    std::size_t low = kFirstWithByte[firstByte];
    std::size_t high = kFirstWithByte[firstByte + 1];
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = compareNames(kEntities[middle].name, name);
        if (order == 0) {
            return &kEntities[middle];
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return nullptr;
}
