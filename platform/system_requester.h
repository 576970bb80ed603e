#pragma once

#include <string_view>

namespace platform {

// A requester that needs no window: the title, the body as plain text and one button "OK";
// returns when the user has closed it. Before the toolkit is open it is written to the
// standard error output instead.
void showSystemRequester(std::string_view title, std::string_view body);

}  // namespace platform
