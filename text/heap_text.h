#pragma once

#include <memory>

// A NUL-terminated text on the heap with one owner.
using HeapText = std::unique_ptr<char[]>;
