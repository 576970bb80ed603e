#pragma once

#include "data/rapidjson_setup.h"

#include <cstdint>
#include <string_view>

// Walks through a parsed JSON document of any shape. A member of a non-object, an element
// of a non-array or past its end, and a value of the wrong kind are all "nothing" (nullptr,
// 0 or an empty view), and nothing propagates through a walk, so that no received document
// reaches a RapidJSON assertion. Pointers and texts returned belong to the document and stay
// valid until it is changed or destroyed.
namespace json_walk {

using Value = rapidjson::Value;

const Value* member(const Value* value, std::string_view name);
std::uint32_t sizeOf(const Value* value);  // elements of an array, else 0
const Value* element(const Value* value, std::uint32_t i);
const char* textOf(const Value* value);       // zero-terminated; nullptr for no string
std::string_view viewOf(const Value* value);  // with any zero bytes; empty for no string

}  // namespace json_walk
