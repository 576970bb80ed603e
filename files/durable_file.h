#pragma once

#include <string>

// Small files that must survive a crash whole: the stored accounts and the composer's drafts.
// A replacement is written beside the file as "<file>.part-" and six characters of mkostemp's
// choosing, then renamed over it.

// The whole file, however long its lines are; false when it cannot be opened or read.
bool readWholeFile(const std::string& fileName, std::string& contents);

// Writes `contents` to a private temporary file beside `fileName`, flushes it to the disk and
// renames it over the file, so that the file holds either the old or the new contents. The
// file is readable and writable by its owner only, whatever the umask. False when any step
// fails; the old file then stays as it was and the temporary file is gone.
bool replaceFileDurably(const std::string& fileName, const std::string& contents);

// Removes the temporary files that replacements which never finished (a crash, a kill) left
// beside `fileName`, each logged under `logName`. Only regular files of this user with
// exactly the temporary name are touched; links are not followed.
void removeStaleTemporaries(const std::string& fileName, const char* logName);
