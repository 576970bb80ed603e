/*
 * Runs the three-step PIN sign-in against a simulated service. fetchRequestToken gets a request
 * token and the authorize URL. oAuthHandlePIN fetches the authorize page, fills in credentials
 * from a scripted password dialog, posts the login form and takes the PIN from the reply.
 * fetchAccessToken exchanges that PIN for a token pair. Each step depends on state the previous
 * one left in the client's auth store, so tests call them in that order. The simulator logs the
 * requests it received and exposes its world state, and the tests read both to check paths,
 * signatures, form bodies and which user a token pair was issued to.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "diag/debug_log.h"
#include "tests/api/api_client_test_peer.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scripted_pwd_dialog.h"
#include "tests/support/sim_client.h"

namespace {

class SignInTest : public SimTest {
protected:
    // Each test starts with consumer credentials but an empty token, so sign-in runs from scratch;
    // the dialog script is cleared before and after so that queued answers and counts cannot carry
    // into another test.
    void SetUp() override {
        SimTest::SetUp();
        useSim(sim());
        signAs(client, sim(), "");
        scripted_pwd_dialog::reset();
    }
    void TearDown() override { scripted_pwd_dialog::reset(); }

    // The three steps as the connection layer runs them, stopping at the first failure.
    bool signIn() {
        // fetchRequestToken fills authorizeUrl, which the next step both fetches and echoes in the
        // form as redirect_after_login.
        std::string authorizeUrl;
        return client.fetchRequestToken(authorizeUrl) && client.oAuthHandlePIN(authorizeUrl) &&
               client.fetchAccessToken();
    }

    // These accessors copy values out through the auth store's out-parameter getters, so
    // assertions see whatever the last step left there.
    std::string tokenKey() const {
        std::string key;
        client.auth().getOAuthTokenKey(key);
        return key;
    }
    std::string tokenSecret() const {
        std::string secret;
        client.auth().getOAuthTokenSecret(secret);
        return secret;
    }
    std::string pin() const {
        std::string value;
        client.auth().getOAuthPin(value);
        return value;
    }

    // The next answer of the authorisation address to this method is the given page.
    bool injectPage(const char* method, const std::string& page) {
        // The fault applies to one method only, so the page fetch (GET) and the form reply (POST)
        // can be replaced independently; status 200 presents the page as a normal answer.
        SimFault fault;
        fault.kind = "html";
        fault.status = 200;
        fault.path = "/oauth/authorize";
        fault.method = method;
        fault.body = page;
        return sim().injectFault(fault);
    }

    // The login form the service received.
    LoggedRequest loginForm() {
        // The first POST to the authorize path is the login form; when none was sent, an empty
        // request comes back, so later find checks fail instead of crashing.
        for (const LoggedRequest& request : loggedRequests(sim())) {
            if (request.method == "POST" && request.path == "/oauth/authorize") {
                return request;
            }
        }
        return {};
    }

    // Whether the world issued this token pair to the user.
    bool issuedTo(const std::string& screenName) {
        rapidjson::Document state = sim().worldState();
        // A token pair counts only when both key and secret match a stored token, and the first
        // match decides; a pair the world never issued gives false.
        for (const rapidjson::Value& token : state["tokens"].GetArray()) {
            if (tokenKey() == token["token"].GetString() &&
                tokenSecret() == token["secret"].GetString()) {
                return screenName == token["user"].GetString();
            }
        }
        return false;
    }

    ApiClient client;
};

TEST_F(SignInTest, NewAccountSignsInWithTheDialogsCredentials) {
    scripted_pwd_dialog::queueAnswer("bob+news@example.com", "b0b & p@ss word");

    std::string authorizeUrl;
    ASSERT_TRUE(client.fetchRequestToken(authorizeUrl));
    std::string requestToken = tokenKey();
    EXPECT_EQ(authorizeUrl, sim().baseUrl() + "/oauth/authorize?oauth_token=" + requestToken);
    ASSERT_TRUE(client.oAuthHandlePIN(authorizeUrl));
    // The simulator's PIN is seven characters long, so the length shows that a whole PIN was taken
    // from the page.
    EXPECT_EQ(pin().size(), 7u);
    ASSERT_TRUE(client.fetchAccessToken());

    EXPECT_TRUE(issuedTo("bob"));
    std::string screenName;
    client.auth().getOAuthScreenName(screenName);
    EXPECT_EQ(screenName, "bob");
    EXPECT_EQ(scripted_pwd_dialog::openCount(), 1);
    // The dialog was prepared with an empty name because no user name had been stored.
    EXPECT_EQ(scripted_pwd_dialog::preparedNames(), std::vector<std::string>{""});
    // The name is kept as typed; the password only in its encoded form.
    EXPECT_EQ(client.getTwitterUsername(), "bob+news@example.com");
    // The stored form is percent-encoded: blanks become %20, '&' becomes %26 and '@' becomes %40.
    EXPECT_EQ(ApiClientTestPeer::accountPassword(client), "b0b%20%26%20p%40ss%20word");

    LoggedRequest form = loginForm();
    // The body starts with an authenticity token the test cannot predict, so only that prefix and
    // this fixed tail are compared; the tail fixes the field order as redirect URL, request token,
    // name, then password, with '+' in the name sent as %2B.
    std::string expectedTail = "&redirect_after_login=" + authorizeUrl +
                               "&oauth_token=" + requestToken +
                               "&session[username_or_email]=bob%2Bnews%40example.com"
                               "&session[password]=b0b%20%26%20p%40ss%20word";
    ASSERT_GT(form.body.size(), expectedTail.size());
    EXPECT_EQ(form.body.rfind("authenticity_token=", 0), 0u);
    EXPECT_EQ(form.body.substr(form.body.size() - expectedTail.size()), expectedTail);

    // The new token pair signs requests.
    ASSERT_TRUE(sim().clearLog());
    EXPECT_TRUE(client.requestHomeTimeline(5, ""));
    EXPECT_TRUE(loggedRequests(sim()).at(0).signatureOk);
}

TEST_F(SignInTest, StepsGoToTheWebHostWithTheirMethods) {
    scripted_pwd_dialog::queueAnswer("ann", "correct horse");
    ASSERT_TRUE(signIn());
    std::vector<LoggedRequest> requests = loggedRequests(sim());
    // Exactly four requests are expected: the request token, the page fetch, the form post and the
    // access token; only the two token calls are checked for OAuth signatures.
    ASSERT_EQ(requests.size(), 4u);
    const std::pair<const char*, const char*> expected[] = {
        {"GET", "/oauth/request_token"},
        {"GET", "/oauth/authorize"},
        {"POST", "/oauth/authorize"},
        {"GET", "/oauth/access_token"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(requests[i].method, expected[i].first) << i;
        EXPECT_EQ(requests[i].path, expected[i].second) << i;
    }
    EXPECT_TRUE(requests[0].signatureOk) << requests[0].verdict;
    EXPECT_TRUE(requests[3].signatureOk) << requests[3].verdict;
    // The verifier appears only in the access token request and equals the PIN the client took
    // from the page.
    EXPECT_EQ(oauthParameter(requests[3].authorization, "oauth_verifier"), pin());
    EXPECT_EQ(oauthParameter(requests[0].authorization, "oauth_verifier"), "");
}

TEST_F(SignInTest, LoginFormCarriesItsValuesInTheBodyOnly) {
    scripted_pwd_dialog::queueAnswer("ann", "correct horse");
    ASSERT_TRUE(signIn());
    const LoggedRequest form = loginForm();
    EXPECT_NE(form.body.find("&session[password]=correct%20horse"), std::string::npos);
    ASSERT_FALSE(form.authorization.empty());
    // Every header, Authorization included, is scanned for each field name and value, so
    // credentials and hidden fields may travel only in the body.
    for (const auto& [name, value] : form.headers) {
        for (const char* formPart :
             {"correct", "horse", "session", "authenticity_token", "redirect_after_login", "ann"}) {
            EXPECT_EQ(value.find(formPart), std::string::npos) << name << ": " << value;
        }
    }
}

TEST_F(SignInTest, FieldsInTheSystemCharacterSetArePostedAsUtf8) {
    ScopedEnvironmentVariable charset("Charset", nullptr);  // ISO-8859-1
    // The single byte \xE9 in the password must reach the form as the two UTF-8 bytes %C3%A9.
    scripted_pwd_dialog::queueAnswer("chloe", "chlo\xE9-pass");
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(issuedTo("chloe"));
    EXPECT_NE(loginForm().body.find("&session[password]=chlo%C3%A9-pass"), std::string::npos);

    // A name outside ASCII: posted as UTF-8, kept as typed for the account store.
    ASSERT_TRUE(sim().reset());
    ApiClient other;
    signAs(other, sim(), "");
    scripted_pwd_dialog::queueAnswer("Zo\xEB", "secret");
    std::string authorizeUrl;
    ASSERT_TRUE(other.fetchRequestToken(authorizeUrl));
    // The PIN step is expected to fail for this name, but the form has still been posted and can
    // be inspected.
    EXPECT_FALSE(other.oAuthHandlePIN(authorizeUrl));
    EXPECT_NE(loginForm().body.find("&session[username_or_email]=Zo%C3%AB&"), std::string::npos);
    // The account store keeps the name in the system character set, unconverted.
    EXPECT_EQ(other.getTwitterUsername(), "Zo\xEB");
}

// A stored user name wins over what the dialog returns: the dialog is prepared with it, the form
// posts it and the token is issued to it.
TEST_F(SignInTest, StoredUserNameIsShownFixedAndPosted) {
    client.storeTwitterUsername("ann");
    scripted_pwd_dialog::queueAnswer("someone-else", "correct horse");
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(issuedTo("ann"));
    EXPECT_EQ(scripted_pwd_dialog::preparedNames(), std::vector<std::string>{"ann"});
    EXPECT_NE(loginForm().body.find("&session[username_or_email]=ann&"), std::string::npos);
}

TEST_F(SignInTest, EmptyPasswordOpensTheDialogASecondTime) {
    scripted_pwd_dialog::queueAnswer("ann", "");
    scripted_pwd_dialog::queueAnswer("", "correct horse");
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(issuedTo("ann"));
    // The second opening is prepared with the name from the first answer, and that name is kept
    // even though the second answer's name is empty.
    EXPECT_EQ(scripted_pwd_dialog::preparedNames(), (std::vector<std::string>{"", "ann"}));
}

TEST_F(SignInTest, KnownCredentialsAreNotAskedAgain) {
    scripted_pwd_dialog::queueAnswer("ann", "correct horse");
    ASSERT_TRUE(signIn());
    // As when the account is initialised again: credentials without a token.
    signAs(client, sim(), "");
    // The second run finds name and password already held by the client, so the dialog count stays
    // at one.
    ASSERT_TRUE(signIn());
    EXPECT_EQ(scripted_pwd_dialog::openCount(), 1);
}

// A wrong password still gets a 200 reply, but one without the PIN markers, so the step fails and
// no PIN is stored.
TEST_F(SignInTest, WrongPasswordFindsNoPin) {
    scripted_pwd_dialog::queueAnswer("ann", "wrong horse");
    std::string authorizeUrl;
    ASSERT_TRUE(client.fetchRequestToken(authorizeUrl));
    EXPECT_FALSE(client.oAuthHandlePIN(authorizeUrl));
    EXPECT_EQ(pin(), "");
    EXPECT_EQ(loginForm().status, 200);
}

TEST_F(SignInTest, ClosedDialogPostsEmptyCredentialsAndFails) {
    std::string authorizeUrl;
    ASSERT_TRUE(client.fetchRequestToken(authorizeUrl));
    EXPECT_FALSE(client.oAuthHandlePIN(authorizeUrl));
    // Name and password both empty: the dialog opened for each.
    EXPECT_EQ(scripted_pwd_dialog::openCount(), 2);
    std::string body = loginForm().body;
    // With nothing queued, both fields are expected to be posted empty and side by side at the end
    // of the form.
    EXPECT_NE(body.find("&session[username_or_email]=&session[password]="), std::string::npos);
}

// Pages fetched by GET that lack the authenticity token, its closing quote or the oauth_token
// field stop the step before any POST. POST replies that lack the PIN or its closing tag fail
// after the form went out. No case stores a PIN.
TEST_F(SignInTest, PagesWithoutTheMarkersEndTheStep) {
    const struct {
        const char* what;
        const char* method;
        const char* page;
        bool formPosted;
    } cases[] = {
        {"no authenticity token", "GET",
         "<input name=\"oauth_token\" type=\"hidden\" value=\"abc\">", false},
        {"authenticity token not terminated", "GET",
         "<input name=\"authenticity_token\" type=\"hidden\" value=\"abc", false},
        {"no oauth token", "GET",
         "<input name=\"authenticity_token\" type=\"hidden\" value=\"abc\">", false},
        {"no PIN", "POST", "<p>Thanks</p>", true},
        {"PIN not terminated", "POST", "<kbd aria-labelledby=\"code-desc\"><code>1234567", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the simulator and uses a fresh client with a stored name, so no token,
        // PIN or queued answer leaks from one case into the next.
        ASSERT_TRUE(sim().reset());
        ApiClient fresh;
        signAs(fresh, sim(), "");
        fresh.storeTwitterUsername("ann");
        scripted_pwd_dialog::queueAnswer("ann", "correct horse");

        std::string authorizeUrl;
        ASSERT_TRUE(fresh.fetchRequestToken(authorizeUrl));
        ASSERT_TRUE(injectPage(c.method, std::string("<html><body>") + c.page + "</body></html>"));

        EXPECT_FALSE(fresh.oAuthHandlePIN(authorizeUrl));
        std::string value;
        fresh.auth().getOAuthPin(value);
        EXPECT_EQ(value, "");
        // Becomes true if any logged request was a POST, which shows whether the step reached the
        // form.
        bool posted = false;
        for (const LoggedRequest& request : loggedRequests(sim())) {
            posted = posted || request.method == "POST";
        }
        EXPECT_EQ(posted, c.formPosted);
    }
}

TEST_F(SignInTest, PinIsExactlyTheTextBetweenItsMarkers) {
    client.storeTwitterUsername("ann");
    scripted_pwd_dialog::queueAnswer("ann", "correct horse");
    std::string authorizeUrl;
    ASSERT_TRUE(client.fetchRequestToken(authorizeUrl));
    ASSERT_TRUE(injectPage(
        "POST", "<kbd aria-labelledby=\"code-desc\"><code>0042917</code></kbd><code>9</code>"));
    EXPECT_TRUE(client.oAuthHandlePIN(authorizeUrl));
    EXPECT_EQ(pin(), "0042917");
    // The service never issued that PIN: the exchange fails.
    EXPECT_FALSE(client.fetchAccessToken());
}

TEST_F(SignInTest, HiddenValuesArePostedAsTheyStand) {
    client.storeTwitterUsername("ann");
    scripted_pwd_dialog::queueAnswer("ann", "correct horse");
    std::string authorizeUrl;
    ASSERT_TRUE(client.fetchRequestToken(authorizeUrl));
    // Hidden values containing '+', '/', '=' and '&' must appear in the body verbatim, not
    // percent-encoded.
    ASSERT_TRUE(injectPage("GET",
                           "<input name=\"authenticity_token\" type=\"hidden\" value=\"a+b/c=&d\">"
                           "<input name=\"oauth_token\" type=\"hidden\" value=\"tok\">"));
    EXPECT_FALSE(client.oAuthHandlePIN(authorizeUrl));  // the service refuses that session
    EXPECT_EQ(loginForm().body.rfind("authenticity_token=a+b/c=&d&redirect_after_login=" +
                                         authorizeUrl + "&oauth_token=tok&",
                                     0),
              0u);
}

TEST_F(SignInTest, RefusedTokenRequestsEndTheSignIn) {
    // A wrong consumer secret spoils the request token signature, so the call fails and leaves
    // authorizeUrl empty.
    client.auth().setConsumerSecret("wrong");
    std::string authorizeUrl;
    EXPECT_FALSE(client.fetchRequestToken(authorizeUrl));
    EXPECT_EQ(authorizeUrl, "");

    // signAs restores working credentials so the first two steps succeed before the PIN is
    // replaced.
    signAs(client, sim(), "");
    scripted_pwd_dialog::queueAnswer("ann", "correct horse");
    ASSERT_TRUE(client.fetchRequestToken(authorizeUrl));
    ASSERT_TRUE(client.oAuthHandlePIN(authorizeUrl));
    // A PIN the service never issued makes the exchange fail, and no token pair reaches the user.
    client.auth().setOAuthPin("0000000");
    EXPECT_FALSE(client.fetchAccessToken());
    EXPECT_FALSE(issuedTo("ann"));
}

TEST_F(SignInTest, NoSecretReachesTheLog) {
    scripted_pwd_dialog::queueAnswer("bob+news@example.com", "b0b & p@ss word");
    LogRecorder log;
    std::string requestTokenSecret;
    std::string signInPin;
    // The whole flow and one signed request run inside the recorder; the secrets are copied out
    // step by step because later steps replace the request token pair.
    const bool requestOk = log.record([&] {
        std::string authorizeUrl;
        bool tokenOk = client.fetchRequestToken(authorizeUrl);
        requestTokenSecret = tokenSecret();
        bool pinOk = tokenOk && client.oAuthHandlePIN(authorizeUrl);
        signInPin = pin();
        bool accessOk = pinOk && client.fetchAccessToken();
        return accessOk && client.requestHomeTimeline(5, "");
    });
    const std::string out = log.text();
    ASSERT_TRUE(requestOk);

    // The log is there and speaks of the steps, just without the secrets.
    EXPECT_NE(out.find("Passlen from dlg (25)"), std::string::npos);
    EXPECT_NE(out.find("Username from dlg (bob+news@example.com)"), std::string::npos);
    const std::string secrets[] = {
        "b0b & p@ss word",      "b0b%20%26%20p%40ss%20word",
        sim().consumerSecret(), requestTokenSecret,
        tokenSecret(),          signInPin,
    };
    for (const std::string& secret : secrets) {
        // An empty string is found in any text, so every secret must be non-empty for its absence
        // to mean anything.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(out.find(secret), std::string::npos) << "found " << secret;
    }
}

}  // namespace
