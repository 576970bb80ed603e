#pragma once

#include <string_view>

// The log sink: a message for the user goes to the main window's status line, or, before
// the window exists, to a requester titled "Quillon error". Only `message` is shown, as plain
// text; `name` and `value` are the log's own.
void showStatusMessage(std::string_view name, std::string_view message, std::string_view value);
