"""The PIN sign-in driven with plain HTTPS: request token, authorisation page and login form,
access token. Values are taken out of the pages with the byte markers a client searches for."""

import http.cookiejar
import unittest
import urllib.error
import urllib.parse
import urllib.request

from simclient import SimTestCase

AUTHENTICITY_MARKER = 'authenticity_token" type="hidden" value="'
TOKEN_MARKER = 'oauth_token" type="hidden" value="'
PIN_MARKER = 'code-desc"><code>'


def between(text, start_marker, end_marker):
    """The text behind start_marker up to end_marker, or None."""
    start = text.find(start_marker)
    if start < 0:
        return None
    start += len(start_marker)
    end = text.find(end_marker, start)
    return None if end < 0 else text[start:end]


class Browser:
    """urllib with the service's CA and a cookie jar."""

    def __init__(self, sim):
        self.jar = http.cookiejar.CookieJar()
        self.opener = urllib.request.build_opener(
            urllib.request.HTTPSHandler(context=sim.ssl),
            urllib.request.HTTPCookieProcessor(self.jar))

    def fetch(self, url, body=None):
        try:
            with self.opener.open(url, data=body, timeout=10) as answer:
                return answer.status, answer.read().decode('utf-8')
        except urllib.error.HTTPError as e:
            return e.code, e.read().decode('utf-8')


class SignInTest(SimTestCase):
    def request_token(self, method='GET'):
        answer = self.sim.signed(method, '/oauth/request_token', user=None)
        self.assertEqual(answer.status, 200, answer.body)
        values = dict(urllib.parse.parse_qsl(answer.text()))
        self.assertEqual(values['oauth_callback_confirmed'], 'true')
        self.assertTrue(answer.text().startswith('oauth_token='))
        return values['oauth_token'], values['oauth_token_secret']

    def login(self, browser, token, login, password, session=True, authenticity=None):
        """Loads the authorisation page and posts its form as the client does; the answer."""
        url = 'https://%s/oauth/authorize?oauth_token=%s' % (self.sim.host, token)
        status, page = browser.fetch(url)
        self.assertEqual(status, 200)
        form_authenticity = between(page, AUTHENTICITY_MARKER, '">')
        self.assertEqual(between(page, TOKEN_MARKER, '">'), token)
        if not session:
            browser.jar.clear()
        body = ('authenticity_token=%s&redirect_after_login=%s&oauth_token=%s'
                '&session[username_or_email]=%s&session[password]=%s') % (
            authenticity or form_authenticity, url, token,
            urllib.parse.quote(login, safe=''), urllib.parse.quote(password, safe=''))
        return browser.fetch(url, body.encode('utf-8'))

    def access_token(self, token, secret, pin):
        return self.sim.signed('GET', '/oauth/access_token', user=None,
                               resource_owner_key=token, resource_owner_secret=secret,
                               verifier=pin)

    def test_full_sign_in_gives_a_working_token_pair(self):
        cases = [('ann', 'correct horse', 'ann'),
                 ('BOB+news@example.com', 'b0b & p@ss word', 'bob'),
                 ('chloe', 'chloé-pass', 'chloe')]
        for login, password, screen_name in cases:
            with self.subTest(login):
                token, secret = self.request_token()
                status, page = self.login(Browser(self.sim), token, login, password)
                self.assertEqual(status, 200)
                self.assertIn('<kbd aria-labelledby="code-desc"><code>', page)
                pin = between(page, PIN_MARKER, '</code>')
                self.assertRegex(pin, r'^\d{7}$')
                answer = self.access_token(token, secret, pin)
                self.assertEqual(answer.status, 200, answer.body)
                values = dict(urllib.parse.parse_qsl(answer.text()))
                self.assertEqual(list(values), ['oauth_token', 'oauth_token_secret', 'user_id',
                                                'screen_name', 'x_auth_expires'])
                self.assertTrue(answer.text().endswith('&x_auth_expires=0'))
                self.assertEqual(values['screen_name'], screen_name)
                self.assertEqual(values['user_id'], self.sim.user(screen_name)['id_str'])
                me = self.sim.api('GET', 'account/verify_credentials', user=None,
                                  resource_owner_key=values['oauth_token'],
                                  resource_owner_secret=values['oauth_token_secret'])
                self.assertEqual(me['screen_name'], screen_name)

    def test_signing_in_again_hands_out_the_same_pair(self):
        known = self.sim.token('ann')
        token, secret = self.request_token('POST')
        pin = between(self.login(Browser(self.sim), token, 'ann', 'correct horse')[1],
                      PIN_MARKER, '</code>')
        values = dict(urllib.parse.parse_qsl(self.access_token(token, secret, pin).text()))
        self.assertEqual((values['oauth_token'], values['oauth_token_secret']),
                         (known['token'], known['secret']))

    def test_refused_logins_show_no_pin(self):
        cases = [
            ('wrong password', dict(login='ann', password='wrong horse'), 200),
            ('unknown user', dict(login='nobody', password='x'), 200),
            ('suspended user', dict(login='dave', password='dave-pass'), 200),
            ('no session cookie', dict(login='ann', password='correct horse', session=False),
             403),
            ('wrong authenticity token', dict(login='ann', password='correct horse',
                                              authenticity='0' * 40), 403),
        ]
        for name, arguments, status in cases:
            with self.subTest(name):
                token, _ = self.request_token()
                answer_status, page = self.login(Browser(self.sim), token, **arguments)
                self.assertEqual(answer_status, status)
                self.assertNotIn(PIN_MARKER, page)
                if status == 200:  # the login page again, ready for another try
                    self.assertEqual(between(page, TOKEN_MARKER, '">'), token)
                    self.assertIsNotNone(between(page, AUTHENTICITY_MARKER, '">'))

    def test_access_token_needs_the_right_pin_once(self):
        token, secret = self.request_token()
        pin = between(self.login(Browser(self.sim), token, 'ann', 'correct horse')[1],
                      PIN_MARKER, '</code>')
        wrong = '%07d' % ((int(pin) + 1) % 10 ** 7)
        self.assertEqual(self.access_token(token, secret, wrong).status, 401)
        self.assertEqual(self.access_token(token, secret, pin).status, 200)
        answer = self.access_token(token, secret, pin)
        self.assertEqual((answer.status, answer.text()), (401, 'Invalid request token.'))

    def test_access_token_before_login_is_refused(self):
        token, secret = self.request_token()
        self.assertEqual(self.access_token(token, secret, '1234567').status, 401)

    def test_authorisation_page_sets_a_session_cookie_and_is_not_signed(self):
        token, _ = self.request_token()
        browser = Browser(self.sim)
        self.login(browser, token, 'ann', 'wrong')
        self.assertEqual([c.name for c in browser.jar], ['_twitter_sess'])
        self.assertTrue(next(iter(browser.jar)).secure)
        page_entries = [e for e in self.sim.log() if e['path'] == '/oauth/authorize']
        self.assertEqual([e['method'] for e in page_entries], ['GET', 'POST'])
        self.assertFalse(any(e['auth']['checked'] for e in page_entries))

    def test_unknown_request_token_page(self):
        status, page = Browser(self.sim).fetch(
            'https://%s/oauth/authorize?oauth_token=nope' % self.sim.host)
        self.assertEqual(status, 403)
        self.assertNotIn(AUTHENTICITY_MARKER, page)


if __name__ == '__main__':
    unittest.main()
