#include "app/locale_charset.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kCharsetVariable = "Charset";

bool plainCLocale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

}  // namespace

const char* adoptLocaleCharset() {
    if (const char* set = std::getenv(kCharsetVariable)) {
        return set;
    }
    std::setlocale(LC_ALL, "");
    if (plainCLocale(std::setlocale(LC_CTYPE, nullptr))) {
        return "";
    }
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || *codeset == '\0') {
        return "";
    }
    setenv(kCharsetVariable, codeset, 0);
    return std::getenv(kCharsetVariable);
}
