#include "text/top_level_domains.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// Both tables in ascending order, for the binary search.
constexpr std::string_view kGeneric[] = {
    "aero"sv,   "app"sv,   "asia"sv, "biz"sv,  "blog"sv,   "cat"sv,  "cloud"sv, "club"sv,
    "com"sv,    "coop"sv,  "dev"sv,  "edu"sv,  "email"sv,  "gov"sv,  "info"sv,  "int"sv,
    "jobs"sv,   "media"sv, "mil"sv,  "mobi"sv, "museum"sv, "name"sv, "net"sv,   "news"sv,
    "online"sv, "org"sv,   "page"sv, "post"sv, "pro"sv,    "shop"sv, "site"sv,  "social"sv,
    "store"sv,  "tech"sv,  "tel"sv,  "top"sv,  "travel"sv, "xyz"sv,
};

constexpr std::string_view kCountryCodes[] = {
    "ac"sv, "ad"sv, "ae"sv, "af"sv, "ag"sv, "ai"sv, "al"sv, "am"sv, "ao"sv, "aq"sv, "ar"sv, "as"sv,
    "at"sv, "au"sv, "aw"sv, "ax"sv, "az"sv, "ba"sv, "bb"sv, "bd"sv, "be"sv, "bf"sv, "bg"sv, "bh"sv,
    "bi"sv, "bj"sv, "bm"sv, "bn"sv, "bo"sv, "br"sv, "bs"sv, "bt"sv, "bw"sv, "by"sv, "bz"sv, "ca"sv,
    "cc"sv, "cd"sv, "cf"sv, "cg"sv, "ch"sv, "ci"sv, "ck"sv, "cl"sv, "cm"sv, "cn"sv, "co"sv, "cr"sv,
    "cu"sv, "cv"sv, "cw"sv, "cx"sv, "cy"sv, "cz"sv, "de"sv, "dj"sv, "dk"sv, "dm"sv, "do"sv, "dz"sv,
    "ec"sv, "ee"sv, "eg"sv, "er"sv, "es"sv, "et"sv, "eu"sv, "fi"sv, "fj"sv, "fk"sv, "fm"sv, "fo"sv,
    "fr"sv, "ga"sv, "gb"sv, "gd"sv, "ge"sv, "gf"sv, "gg"sv, "gh"sv, "gi"sv, "gl"sv, "gm"sv, "gn"sv,
    "gp"sv, "gq"sv, "gr"sv, "gs"sv, "gt"sv, "gu"sv, "gw"sv, "gy"sv, "hk"sv, "hm"sv, "hn"sv, "hr"sv,
    "ht"sv, "hu"sv, "id"sv, "ie"sv, "il"sv, "im"sv, "in"sv, "io"sv, "iq"sv, "ir"sv, "is"sv, "it"sv,
    "je"sv, "jm"sv, "jo"sv, "jp"sv, "ke"sv, "kg"sv, "kh"sv, "ki"sv, "km"sv, "kn"sv, "kp"sv, "kr"sv,
    "kw"sv, "ky"sv, "kz"sv, "la"sv, "lb"sv, "lc"sv, "li"sv, "lk"sv, "lr"sv, "ls"sv, "lt"sv, "lu"sv,
    "lv"sv, "ly"sv, "ma"sv, "mc"sv, "md"sv, "me"sv, "mg"sv, "mh"sv, "mk"sv, "ml"sv, "mm"sv, "mn"sv,
    "mo"sv, "mp"sv, "mq"sv, "mr"sv, "ms"sv, "mt"sv, "mu"sv, "mv"sv, "mw"sv, "mx"sv, "my"sv, "mz"sv,
    "na"sv, "nc"sv, "ne"sv, "nf"sv, "ng"sv, "ni"sv, "nl"sv, "no"sv, "np"sv, "nr"sv, "nu"sv, "nz"sv,
    "om"sv, "pa"sv, "pe"sv, "pf"sv, "pg"sv, "ph"sv, "pk"sv, "pl"sv, "pm"sv, "pn"sv, "pr"sv, "ps"sv,
    "pt"sv, "pw"sv, "py"sv, "qa"sv, "re"sv, "ro"sv, "rs"sv, "ru"sv, "rw"sv, "sa"sv, "sb"sv, "sc"sv,
    "sd"sv, "se"sv, "sg"sv, "sh"sv, "si"sv, "sk"sv, "sl"sv, "sm"sv, "sn"sv, "so"sv, "sr"sv, "ss"sv,
    "st"sv, "su"sv, "sv"sv, "sx"sv, "sy"sv, "sz"sv, "tc"sv, "td"sv, "tf"sv, "tg"sv, "th"sv, "tj"sv,
    "tk"sv, "tl"sv, "tm"sv, "tn"sv, "to"sv, "tr"sv, "tt"sv, "tv"sv, "tw"sv, "tz"sv, "ua"sv, "ug"sv,
    "uk"sv, "us"sv, "uy"sv, "uz"sv, "va"sv, "vc"sv, "ve"sv, "vg"sv, "vi"sv, "vn"sv, "vu"sv, "wf"sv,
    "ws"sv, "ye"sv, "yt"sv, "za"sv, "zm"sv, "zw"sv,
};

static_assert(std::is_sorted(std::begin(kGeneric), std::end(kGeneric)));
static_assert(std::is_sorted(std::begin(kCountryCodes), std::end(kCountryCodes)));

// At least as long as every name in the tables.
constexpr std::size_t kLongestName = 8;

template <std::size_t N>
bool contains(const std::string_view (&table)[N], std::string_view name) {
    return std::binary_search(std::begin(table), std::end(table), name);
}

}  // namespace

TopLevelDomain topLevelDomainKind(std::u32string_view label) {
    if (label.empty() || label.size() > kLongestName) {
        return TopLevelDomain::Unknown;
    }
    char lower[kLongestName];
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char32_t c = label[i];
        if (c >= U'A' && c <= U'Z') {
            lower[i] = static_cast<char>(c - U'A' + U'a');
        } else if (c >= U'a' && c <= U'z') {
            lower[i] = static_cast<char>(c);
        } else {
            return TopLevelDomain::Unknown;
        }
    }
    const std::string_view name(lower, label.size());
    if (contains(kGeneric, name)) {
        return TopLevelDomain::Generic;
    }
    return contains(kCountryCodes, name) ? TopLevelDomain::CountryCode : TopLevelDomain::Unknown;
}
