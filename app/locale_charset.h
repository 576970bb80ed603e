#pragma once

// The character set the user interface works in, taken from the user's locale the way the
// desktop of the original system sets "Charset": when "Charset" is not set, the locale is
// applied (setlocale) and its character set becomes "Charset" for this process only. Under
// the C or POSIX locale "Charset" stays unset, and the text layer's own default applies.
// Returns the value "Charset" has afterwards, or "" when it is unset; the text is the
// environment's own and stays valid until "Charset" is set or unset again.
const char* adoptLocaleCharset();
