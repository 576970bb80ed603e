#pragma once

#include <cstddef>
#include <string>

namespace tk {
class Editor;
}

// The composer: the new tweet that Send posts and the phrase that the searches use. While the
// user types, the gauge shows the text's length as the service counts it (text/tweet_length.h)
// in percent of the 280 a tweet may have, the lamp turns to error beyond them, and the number
// beside the composer says how many are left.

// Runs `textChangedHook` on `composer` each time its changed flag is set, and shows what is
// left of its present text. The composer must outlive its notification (it does: the hook
// belongs to the composer).
void wireComposer(tk::Editor& composer);

// Gauge, lamp and the number left for the composer's text, a draft save scheduled, then the
// changed flag cleared without notifying.
void textChangedHook(tk::Editor& composer);

// The length of the composer's `text` (in the system character set) as the service counts it.
std::size_t composerLength(const std::string& text);

// The gauge value for a text of this counted length: length × 100 ÷ 280, rounded down.
unsigned composerGaugeValue(std::size_t length);

// Shows 280 less `length` beside the composer; below zero in the error colour. Nothing happens
// while there is no such number (before start-up has built the window).
void showCharactersLeft(std::size_t length);

// Why Send refuses `text` without asking the service: "The tweet is 5 characters too long."
// or, for a text of blanks and line breaks only, "Nothing to send."; "" when it may go.
std::string sendRefusal(const std::string& text);

// Posts the composer's text as a new tweet; an empty composer sends nothing, and a text that
// `sendRefusal` refuses is not sent: its reason goes to the status line. When the service
// refuses the tweet, its reason follows "Error updating status". The text stays.
void sendHook(tk::Editor& composer);
