/*
 * Sends a log message to the status line when the window has one, otherwise to a system requester.
 */
#include "app/status_messages.h"

#include "platform/system_requester.h"
#include "toolkit/text.h"
#include "ui/shell.h"

void showStatusMessage(std::string_view, std::string_view message, std::string_view) {
    if (tk::Text* statusLine = shell().parts.statusLine) {
        statusLine->setContents(message);
        return;
    }
    platform::showSystemRequester("Quillon error", message);
}
