#pragma once

#include <cstddef>
#include <vector>

#include "text/heap_text.h"

// The pool of texts shown by the current views. Texts stay valid until the pool is released
// as a whole; nothing else frees them.
const std::vector<HeapText>& displayStrings();

// Hands `text` over to the pool; an absent text is ignored.
void addDisplayString(HeapText text);

// Copies `length` bytes from `text` into a new NUL-terminated pool text and returns it
// (nullptr when memory runs out).
const char* newDisplayString(const char* text, std::size_t length);

// newDisplayString over the whole NUL-terminated `text`; nullptr for an absent text.
const char* newDisplayStringFrom(const char* text);

// Frees every pool text and empties the pool.
void releaseDisplayStrings();
