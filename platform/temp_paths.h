#pragma once

#include <string>
#include <string_view>

namespace platform {

// The file name to open for `name`: a name beginning with "t:" (any letter case) lies in the
// program's own folder in the user's temporary directory ($TMPDIR, else /tmp), which is made
// when missing; other names are used as they stand. Returns "" when that folder cannot be
// used safely (it is not a folder of this user's that only this user can write to).
std::string systemPath(std::string_view name);

// The program's folder in the temporary directory, with a trailing "/", or "" (as above).
std::string temporaryFolder();

}  // namespace platform
