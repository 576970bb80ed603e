#pragma once

namespace tk {
class Editor;
}

// The composer: the new tweet that Send posts and the phrase that the searches use. While the
// user types, the gauge shows the text's length in percent of 140 bytes and the lamp turns to
// error beyond them.

// The longest text that fits in a tweet, in bytes of the system character set.
inline constexpr unsigned kComposerLimit = 140;

// Runs `textChangedHook` on `composer` each time its changed flag is set. The composer must
// outlive its notification (it does: the hook belongs to the composer).
void wireComposer(tk::Editor& composer);

// Gauge and lamp for the composer's text, then the changed flag cleared without notifying.
void textChangedHook(tk::Editor& composer);

// The gauge value for a text of `length` bytes: length × 100 ÷ 140, rounded down.
unsigned composerGaugeValue(unsigned long length);

// Posts the composer's text as a new tweet; an empty composer sends nothing. The text stays.
void sendHook(tk::Editor& composer);
