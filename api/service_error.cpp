#include "api/service_error.h"

#include "data/json_walk.h"

namespace {

// The first element of "errors", or nothing; `document` holds what it points into.
const rapidjson::Value* firstError(rapidjson::Document& document, const std::string& body) {
    // Iterative parsing: a hostile, deeply nested body must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (document.HasParseError()) {
        return nullptr;
    }
    using namespace json_walk;
    return element(member(&document, "errors"), 0);
}

}  // namespace

std::string serviceErrorText(const std::string& body) {
    rapidjson::Document document;
    return std::string(json_walk::viewOf(json_walk::member(firstError(document, body), "message")));
}

std::int32_t serviceErrorCode(const std::string& body) {
    rapidjson::Document document;
    const rapidjson::Value* code = json_walk::member(firstError(document, body), "code");
    return code != nullptr && code->IsInt() ? code->GetInt() : 0;
}
