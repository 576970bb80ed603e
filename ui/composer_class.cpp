#include "ui/composer_class.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>

#include "diag/debug_log.h"
#include "platform/pens.h"
#include "toolkit/editor.h"

namespace {

using PenSet = std::array<platform::Pen, tk::kStandardPens.size()>;

// The pens of every editor of the class that is set up now.
struct ObtainedPens {
    std::map<const tk::Editor*, PenSet> byEditor;
};

struct ErrorMessage {
    int number;
    const char* message;
};

// "\ec" centres a line in a requester of the original platform; the texts stay as they are.
constexpr ErrorMessage kErrorMessages[] = {
    {1, "\033cThe clipboard is empty."},
    {2, "\033cThe clipboard does not contain text."},
    {5, "\033cNo area marked."},
    {7, "\033cNothing to redo."},
    {8, "\033cNothing to undo."},
    {9, "There is not enough memory\nto keep the undo buffer.\n\nThe undobuffer is lost."},
    {11, "There is no bookmark installed!"},
    {12, "Your bookmark has unfortunately been lost."},
};

bool setUp(ObtainedPens& pens, tk::Editor& editor) {
    // The plain editor has set itself up already when the class sees the set-up.
    PenSet& set = pens.byEditor[&editor];
    tk::PenTable colours{};
    for (std::size_t n = 0; n < set.size(); ++n) {
        platform::releasePen(set[n]);  // an editor set up twice keeps one set
        set[n] = platform::obtainPen(tk::kStandardPens[n]);
        colours[n] = set[n].colour;
    }
    editor.setColourMap(colours);
    return true;
}

void cleanUp(ObtainedPens& pens, tk::Editor& editor) {
    editor.clearColourMap();
    auto found = pens.byEditor.find(&editor);
    if (found == pens.byEditor.end()) {
        return;
    }
    for (platform::Pen& pen : found->second) {
        platform::releasePen(pen);
    }
    pens.byEditor.erase(found);
}

void reportError(int errorNumber) {
    if (const char* message = editorErrorMessage(errorNumber)) {
        debugLog("TextEditor_Dispatcher", "Error", message, 0);
    }
}

}  // namespace

const char* editorErrorMessage(int errorNumber) {
    for (const ErrorMessage& entry : kErrorMessages) {
        if (entry.number == errorNumber) {
            return entry.message;
        }
    }
    return nullptr;
}

std::unique_ptr<tk::EditorClass> createComposerClass() {
    auto pens = std::make_shared<ObtainedPens>();
    tk::EditorHooks hooks;
    hooks.setup = [pens](tk::Editor& editor) { return setUp(*pens, editor); };
    hooks.cleanup = [pens](tk::Editor& editor) { cleanUp(*pens, editor); };
    hooks.dragQuery = [](tk::Editor&) { return true; };
    hooks.error = [](tk::Editor&, int errorNumber) { reportError(errorNumber); };
    return std::make_unique<tk::EditorClass>(std::move(hooks));
}
