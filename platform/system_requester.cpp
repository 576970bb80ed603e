#include "platform/system_requester.h"

#include <cstdio>

#include "toolkit/requester.h"
#include "toolkit/toolkit.h"

namespace platform {

void showSystemRequester(std::string_view title, std::string_view body) {
    if (tk::Toolkit::isOpen()) {
        tk::showRequester(nullptr, title, body, "OK");
        return;
    }
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(body.size()), body.data());
}

}  // namespace platform
