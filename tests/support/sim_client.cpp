#include "tests/support/sim_client.h"

#include <rapidjson/document.h>
#include <strings.h>

#include <optional>
#include <string_view>

#include "api/deployment_settings.h"

namespace {

std::string member(const rapidjson::Value& object, const char* name) {
    auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsString()) {
        return {};
    }
    return found->value.GetString();
}

int intMember(const rapidjson::Value& object, const char* name) {
    auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsInt() ? found->value.GetInt() : 0;
}

// The value of the first "name=value" piece of the query with that name.
std::optional<std::string> queryValue(const std::string& query, const std::string& name) {
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string_view piece(query.data() + start, end - start);
        const std::size_t equals = piece.find('=');
        if (piece.substr(0, equals) == name && !piece.empty()) {
            return std::string(equals == std::string_view::npos ? std::string_view()
                                                                : piece.substr(equals + 1));
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

bool LoggedRequest::has(const std::string& name) const {
    return queryValue(query, name).has_value();
}

std::string LoggedRequest::value(const std::string& name) const {
    return queryValue(query, name).value_or("");
}

bool LoggedRequest::isPicture() const {
    return path.rfind("/1.1/", 0) != 0 && path.rfind("/oauth/", 0) != 0;
}

void useSim(SimServer& sim, long stallSeconds) {
    DeploymentSettings settings;
    settings.apiHost = sim.hostPort();
    settings.webHost = sim.hostPort();
    settings.consumerKey = sim.consumerKey();
    settings.consumerSecret = sim.consumerSecret();
    settings.caFile = sim.caFile();
    settings.stallSeconds = stallSeconds;
    setDeploymentSettings(settings);
}

void useSimCredentials(SimServer& sim) {
    DeploymentSettings settings = deploymentSettings();
    settings.consumerKey = sim.consumerKey();
    settings.consumerSecret = sim.consumerSecret();
    setDeploymentSettings(settings);
}

void signAs(ApiClient& client, SimServer& sim, const std::string& screenName) {
    client.auth().setConsumerKey(sim.consumerKey());
    client.auth().setConsumerSecret(sim.consumerSecret());
    SimAccount account = screenName.empty() ? SimAccount{} : sim.account(screenName);
    client.auth().setOAuthTokenKey(account.token);
    client.auth().setOAuthTokenSecret(account.tokenSecret);
}

std::vector<LoggedRequest> loggedRequests(SimServer& sim) {
    std::vector<LoggedRequest> requests;
    rapidjson::Document log = sim.requestLog();
    if (!log.IsArray()) {
        return requests;
    }
    for (const rapidjson::Value& entry : log.GetArray()) {
        LoggedRequest request;
        request.method = member(entry, "method");
        request.path = member(entry, "path");
        request.query = member(entry, "query");
        request.body = member(entry, "body");
        request.connection = intMember(entry, "connection");
        request.status = intMember(entry, "status");
        auto headers = entry.FindMember("headers");
        if (headers != entry.MemberEnd() && headers->value.IsArray()) {
            for (const rapidjson::Value& header : headers->value.GetArray()) {
                if (!header.IsArray() || header.Size() != 2 || !header[0].IsString() ||
                    !header[1].IsString()) {
                    continue;
                }
                request.headers.emplace_back(header[0].GetString(), header[1].GetString());
                if (strcasecmp(header[0].GetString(), "Authorization") == 0) {
                    request.authorization = header[1].GetString();
                }
            }
        }
        auto auth = entry.FindMember("auth");
        if (auth != entry.MemberEnd() && auth->value.IsObject()) {
            const rapidjson::Value& verdict = auth->value;
            auto checked = verdict.FindMember("checked");
            auto ok = verdict.FindMember("ok");
            request.signatureChecked = checked != verdict.MemberEnd() && checked->value.IsBool() &&
                                       checked->value.GetBool();
            request.signatureOk =
                ok != verdict.MemberEnd() && ok->value.IsBool() && ok->value.GetBool();
            request.verdict = member(verdict, "reason");
        }
        requests.push_back(request);
    }
    return requests;
}

std::string oauthParameter(const std::string& authorization, const std::string& name) {
    std::string key = name + "=\"";
    std::size_t start = authorization.find(key);
    if (start == std::string::npos) {
        return {};
    }
    start += key.size();
    std::size_t end = authorization.find('"', start);
    return end == std::string::npos ? std::string() : authorization.substr(start, end - start);
}
