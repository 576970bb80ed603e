#pragma once

#include <memory>

namespace tk {
class EditorClass;
}

// The composer's class of editors, which every tweet text uses as well. Each editor of the
// class obtains the eight pens of the colour table when it is set up on the screen, shows its
// pen escapes in them, and releases the same eight when it is cleaned up. Anything dragged
// over it may be dropped; the editor's errors go to the debug log.

// Creates the class; nothing when it cannot be created. The class must outlive every editor
// made from it.
std::unique_ptr<tk::EditorClass> createComposerClass();

// The message for an editor error number, or nullptr for a number without one. The text is a
// constant of the program.
const char* editorErrorMessage(int errorNumber);
