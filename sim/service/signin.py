"""The PIN-based sign-in: request token, the authorisation page with its login form, and
the exchange of the authorised request token for an access token."""

import hmac
import html
import secrets
import threading
import time
import urllib.parse
from dataclasses import dataclass

from .messages import Response, html_response
from .world import random_text

SESSION_COOKIE = '_twitter_sess'
REQUEST_TOKEN_LIFETIME = 3600


@dataclass
class RequestToken:
    key: str
    secret: str
    consumer_key: str
    callback: str  # 'oob' for the PIN flow
    created: float
    user_id: int = 0  # set once a user has logged in on the authorisation page
    verifier: str = ''


class SignIn:
    def __init__(self):
        self._lock = threading.Lock()
        self.request_tokens = {}
        self.sessions = {}  # session cookie -> authenticity token

    def clear(self):
        with self._lock:
            self.request_tokens.clear()
            self.sessions.clear()

    # Token endpoints -------------------------------------------------------------------

    def request_token(self, service, request):
        verdict = service.verify(request, None)
        if not verdict.ok:
            return service.refusal(verdict)
        callback = verdict.oauth.get('oauth_callback', 'oob') or 'oob'
        token = RequestToken(random_text(27), random_text(32), verdict.app.consumer_key,
                             callback, time.time())
        with self._lock:
            self.request_tokens[token.key] = token
        return _form_answer({'oauth_token': token.key, 'oauth_token_secret': token.secret,
                             'oauth_callback_confirmed': 'true'})

    def access_token(self, service, request):
        def lookup(app, key):
            with self._lock:
                token = self.request_tokens.get(key)
            if token is None or token.consumer_key != app.consumer_key or \
                    time.time() - token.created > REQUEST_TOKEN_LIFETIME:
                return None, 'unknown request token'
            return token.secret, token

        verdict = service.verify(request, lookup)
        if not verdict.ok:
            if verdict.code == 89:
                return Response(401, b'Invalid request token.', 'text/plain;charset=utf-8')
            return service.refusal(verdict)
        token = verdict.token
        verifier = verdict.oauth.get('oauth_verifier') or request.params().get('oauth_verifier', '')
        if not token.user_id or not hmac.compare_digest(token.verifier, verifier):
            verdict.ok, verdict.reason = False, 'wrong or missing oauth_verifier'
            service.note_verdict(request, verdict)
            return Response(401, b'Error processing your OAuth request: Invalid oauth_verifier '
                            b'parameter', 'text/plain;charset=utf-8')
        with self._lock:
            self.request_tokens.pop(token.key, None)  # a request token is good for one exchange
        world = service.world
        user = world.users[token.user_id]
        access = world.issue_access_token(token.consumer_key, user)
        return _form_answer({'oauth_token': access.key, 'oauth_token_secret': access.secret,
                             'user_id': str(user.id), 'screen_name': user.screen_name,
                             'x_auth_expires': '0'})

    # Browser pages ---------------------------------------------------------------------

    def _pending(self, key):
        with self._lock:
            token = self.request_tokens.get(key)
        if token is None or token.user_id or time.time() - token.created > REQUEST_TOKEN_LIFETIME:
            return None
        return token

    def _new_session(self, request, cookie_headers):
        session = request.cookies().get(SESSION_COOKIE)
        with self._lock:
            if session not in self.sessions:
                session = secrets.token_hex(16)
                self.sessions[session] = secrets.token_hex(20)
                cookie_headers.append(('set-cookie', '%s=%s; Path=/; Secure; HttpOnly' % (
                    SESSION_COOKIE, session)))
            return self.sessions[session]

    def authorize_page(self, service, request):
        token = self._pending(request.params().get('oauth_token', ''))
        if token is None:
            return html_response(_page('Twitter / Error', _NO_TOKEN), 403)
        cookie_headers = []
        authenticity = self._new_session(request, cookie_headers)
        app = service.world.apps[token.consumer_key]
        page = _login_page(request.host, app.name, token.key, authenticity, error=False)
        return html_response(page, 200, cookie_headers)

    def authorize_form(self, service, request):
        form = dict(urllib.parse.parse_qsl(request.body.decode('utf-8', 'replace'),
                                           keep_blank_values=True))
        session = request.cookies().get(SESSION_COOKIE)
        with self._lock:
            expected = self.sessions.get(session)
        sent = form.get('authenticity_token', '')
        if expected is None or not hmac.compare_digest(expected, sent):
            return html_response(_page('Twitter / Error', _FORBIDDEN), 403)
        token = self._pending(form.get('oauth_token', ''))
        if token is None:
            return html_response(_page('Twitter / Error', _NO_TOKEN), 403)
        app = service.world.apps[token.consumer_key]
        if 'cancel' in form:
            with self._lock:
                self.request_tokens.pop(token.key, None)
            return html_response(_page('Twitter / Authorize an application',
                                       _DENIED % html.escape(app.name)))
        world = service.world
        with world.lock:
            user = world.user_by_login(form.get('session[username_or_email]', ''))
            password = form.get('session[password]', '')
            if (user is None or user.suspended or
                    not hmac.compare_digest(user.password.encode(), password.encode())):
                page = _login_page(request.host, app.name, token.key, expected, error=True)
                return html_response(page)
            token.user_id = user.id
        token.verifier = '%07d' % secrets.randbelow(10 ** 7)
        if token.callback != 'oob':
            target = token.callback + ('&' if '?' in token.callback else '?') + \
                urllib.parse.urlencode({'oauth_token': token.key, 'oauth_verifier': token.verifier})
            return html_response(_page('Redirecting', '<a href="%s">Continue</a>' % html.escape(
                target)), 302, [('location', target)])
        return html_response(_page('Twitter / Authorize an application',
                                   _PIN % {'app': html.escape(app.name), 'pin': token.verifier}))


def _form_answer(values):
    return Response(200, urllib.parse.urlencode(values).encode('ascii'), 'text/html;charset=utf-8')


def _page(title, content):
    return ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            '<title>%s</title>\n</head>\n<body class="oauth write">\n<div id="bd" role="main">\n'
            '%s\n</div>\n</body>\n</html>\n' % (html.escape(title), content))


def _login_page(host, app_name, token_key, authenticity, error):
    action = 'https://%s/oauth/authorize' % host
    redirect = '%s?oauth_token=%s' % (action, token_key)
    message = ('<div class="error notice"><p>Invalid user name or password.</p></div>\n'
               if error else '')
    content = _LOGIN % {'app': html.escape(app_name), 'action': html.escape(action),
                        'authenticity': html.escape(authenticity),
                        'redirect': html.escape(redirect), 'token': html.escape(token_key),
                        'message': message}
    return _page('Twitter / Authorize an application', content)


_LOGIN = '''<div class="auth">
<h2>Authorize %(app)s to use your account?</h2>
%(message)s<form action="%(action)s" id="oauth_form" method="post">
<div style="margin:0;padding:0"><input name="authenticity_token" type="hidden" value="%(authenticity)s"></div>
<input name="redirect_after_login" type="hidden" value="%(redirect)s">
<input id="oauth_token" name="oauth_token" type="hidden" value="%(token)s">
<fieldset class="sign-in">
<legend>Sign in to Twitter</legend>
<div class="row user">
<label for="username_or_email" tabindex="-1">Username or email</label>
<input aria-required="true" autocapitalize="off" autocorrect="off" autofocus="autofocus" class="text" id="username_or_email" name="session[username_or_email]" type="text" value="">
</div>
<div class="row password">
<label for="password" tabindex="-1">Password</label>
<input aria-required="true" class="password text" id="password" name="session[password]" type="password" value="">
</div>
</fieldset>
<fieldset class="buttons">
<input class="submit button selected" id="allow" type="submit" value="Authorize app">
<input class="submit button" id="cancel" name="cancel" type="submit" value="Cancel">
</fieldset>
</form>
</div>
<div class="app-info">
<p>This application will be able to read Tweets from your timeline, see who you follow,
follow new people, update your profile and post Tweets for you.</p>
</div>'''

_PIN = '''<div id="oauth_pin">
<p>
<span id="code-desc">You've granted access to %(app)s! Next, return to %(app)s and enter this PIN to complete the authorization process.</span>
<kbd aria-labelledby="code-desc"><code>%(pin)s</code></kbd>
</p>
</div>'''

_DENIED = '''<div class="happy notice callback">
<h2>You have not signed in to %s.</h2>
</div>'''

_NO_TOKEN = '''<div class="error">
<h2>Whoa there!</h2>
<p>There is no request token for this page. That's the special key we need from applications
asking to use your Twitter account. Please go back to the site or application that sent you
here and try again; it was probably just a mistake.</p>
</div>'''

_FORBIDDEN = '''<div class="error">
<h2>Forbidden</h2>
<p>Your session has expired or the form was not sent from this page. Please try again.</p>
</div>'''
