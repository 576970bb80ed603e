#include "api/service_error.h"

#include "data/json_walk.h"

std::string serviceErrorText(const std::string& body) {
    rapidjson::Document document;
    // Iterative parsing: a hostile, deeply nested body must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (document.HasParseError()) {
        return {};
    }
    using namespace json_walk;
    return std::string(viewOf(member(element(member(&document, "errors"), 0), "message")));
}
