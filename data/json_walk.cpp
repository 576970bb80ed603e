#include "data/json_walk.h"

#include <cstring>

namespace json_walk {

const Value* member(const Value* value, std::string_view name) {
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

std::uint32_t sizeOf(const Value* value) {
    return value != nullptr && value->IsArray() ? value->Size() : 0;
}

const Value* element(const Value* value, std::uint32_t i) {
    return i < sizeOf(value) ? &(*value)[i] : nullptr;
}

const char* textOf(const Value* value) {
    return value != nullptr && value->IsString() ? value->GetString() : nullptr;
}

std::string_view viewOf(const Value* value) {
    return value != nullptr && value->IsString()
               ? std::string_view(value->GetString(), value->GetStringLength())
               : std::string_view();
}

}  // namespace json_walk
