#pragma once

#include "data/rapidjson_setup.h"

#include <cstdint>
#include <cstring>
#include <string_view>

// Walks through a parsed JSON document of any shape. A member of a non-object, an element
// of a non-array or past its end, and a value of the wrong kind are all "nothing" (nullptr,
// 0 or an empty view), and nothing propagates through a walk, so that no received document
// reaches a RapidJSON assertion. Pointers and texts returned belong to the document and stay
// valid until it is changed or destroyed.
namespace json_walk {

using Value = rapidjson::Value;

// Inline, so that the page accessors that walk a document many times per tweet stay as
// fast as when these were local to them.

inline const Value* member(const Value* value, std::string_view name) {
    if (value == nullptr || !value->IsObject()) {
        return nullptr;
    }
    for (auto it = value->MemberBegin(); it != value->MemberEnd(); ++it) {
        const Value& key = it->name;
        if (key.IsString() && key.GetStringLength() == name.size() &&
            std::memcmp(key.GetString(), name.data(), name.size()) == 0) {
            return &it->value;
        }
    }
    return nullptr;
}

// Elements of an array, else 0.
inline std::uint32_t sizeOf(const Value* value) {
    return value != nullptr && value->IsArray() ? value->Size() : 0;
}

inline const Value* element(const Value* value, std::uint32_t i) {
    return i < sizeOf(value) ? &(*value)[i] : nullptr;
}

// Zero-terminated; nullptr for no string.
inline const char* textOf(const Value* value) {
    return value != nullptr && value->IsString() ? value->GetString() : nullptr;
}

// With any zero bytes; empty for no string.
inline std::string_view viewOf(const Value* value) {
    return value != nullptr && value->IsString()
               ? std::string_view(value->GetString(), value->GetStringLength())
               : std::string_view();
}

}  // namespace json_walk
