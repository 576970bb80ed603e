"""OAuth 1.0a checks of a request, as the service made them.

The signature is checked with oauthlib's signature functions (parameter collection,
normalisation, base string, HMAC-SHA1), so that the client's signing is judged by code
that is not ours. Around it: consumer key, token, the 300-second timestamp window and
nonce uniqueness (RFC 5849, 3.3).

Only oauth_* parameters count from the Authorization header: the service accepted
clients that also listed the query's parameters there, and signed them once.
"""

import threading
from dataclasses import dataclass, field
from types import SimpleNamespace

from oauthlib.oauth1.rfc5849 import signature, utils

TIMESTAMP_WINDOW = 300

BAD_AUTH_DATA = (400, 215, 'Bad Authentication data.')
NOT_AUTHENTICATED = (401, 32, 'Could not authenticate you.')
BAD_TOKEN = (401, 89, 'Invalid or expired token.')
BAD_TIMESTAMP = (401, 135, 'Timestamp out of bounds.')

REQUIRED = ('oauth_consumer_key', 'oauth_signature_method', 'oauth_signature',
            'oauth_timestamp', 'oauth_nonce')


@dataclass
class Verdict:
    ok: bool
    status: int = 200
    code: int = 0
    message: str = ''
    reason: str = ''
    app: object = None
    token: object = None  # what the token lookup returned
    oauth: dict = field(default_factory=dict)
    base_string: str = ''

    def summary(self):
        return {'checked': True, 'ok': self.ok, 'code': self.code, 'reason': self.reason,
                'consumer_key': self.oauth.get('oauth_consumer_key'),
                'token': self.oauth.get('oauth_token'), 'base_string': self.base_string}


def _refuse(refusal, reason, **extra):
    status, code, message = refusal
    return Verdict(False, status, code, message, reason, **extra)


class NonceStore:
    """Nonces seen per consumer key, token and timestamp, kept while the timestamp could
    still pass the window."""

    def __init__(self):
        self._lock = threading.Lock()
        self._seen = {}

    def first_use(self, key, timestamp, now):
        with self._lock:
            if len(self._seen) > 10000:
                horizon = now - 2 * TIMESTAMP_WINDOW
                self._seen = {k: t for k, t in self._seen.items() if t >= horizon}
            if key in self._seen:
                return False
            self._seen[key] = timestamp
            return True

    def clear(self):
        with self._lock:
            self._seen.clear()


def _form_body(request):
    content_type = (request.header('content-type') or '').split(';')[0].strip().lower()
    if content_type != 'application/x-www-form-urlencoded' or not request.body:
        return None
    try:
        return request.body.decode('utf-8')
    except UnicodeDecodeError:
        return None


def verify(request, apps, now, nonces, token_lookup, check_nonce=True, token_required=False):
    """Checks the request; token_lookup(app, token key) returns (secret, record) for a
    usable token or (None, reason); token_lookup None means the step takes no token.
    token_required: a request without oauth_token is bad authentication data (the API's
    answer), not an invalid token."""
    header = request.header('authorization')
    header_params = None
    if header is not None and header[:6].lower() == 'oauth ':
        try:
            header_params = [(k, v) for k, v in utils.parse_authorization_header(header)
                             if k.startswith('oauth_')]
        except ValueError:
            return _refuse(BAD_AUTH_DATA, 'malformed Authorization header')
    elif 'oauth_signature=' not in request.query:
        return _refuse(BAD_AUTH_DATA, 'no OAuth Authorization header')

    headers = None
    if header_params is not None:
        headers = {'Authorization': 'OAuth ' + ', '.join('%s="%s"' % kv for kv in header_params)}
    try:
        collected = signature.collect_parameters(
            uri_query=request.query, body=_form_body(request), headers=headers,
            exclude_oauth_signature=False)
    except ValueError as e:
        return _refuse(NOT_AUTHENTICATED, 'parameters not properly percent-encoded: %s' % e)
    oauth = {k: v for k, v in collected if k.startswith('oauth_')}
    params = [(k, v) for k, v in collected if k != 'oauth_signature']

    if 'oauth_consumer_key' not in oauth:
        return _refuse(BAD_AUTH_DATA, 'no oauth_consumer_key', oauth=oauth)
    if token_required and not oauth.get('oauth_token'):
        return _refuse(BAD_AUTH_DATA, 'no oauth_token', oauth=oauth)
    for name in REQUIRED:
        if not oauth.get(name):
            return _refuse(NOT_AUTHENTICATED, 'missing ' + name, oauth=oauth)
    if oauth.get('oauth_version', '1.0') != '1.0':
        return _refuse(NOT_AUTHENTICATED, 'unsupported oauth_version', oauth=oauth)
    if oauth['oauth_signature_method'] != 'HMAC-SHA1':
        return _refuse(NOT_AUTHENTICATED, 'unsupported signature method', oauth=oauth)
    app = apps.get(oauth['oauth_consumer_key'])
    if app is None:
        return _refuse(NOT_AUTHENTICATED, 'unknown consumer key', oauth=oauth)
    try:
        timestamp = int(oauth['oauth_timestamp'])
    except ValueError:
        return _refuse(NOT_AUTHENTICATED, 'timestamp is not a number', oauth=oauth)
    if abs(timestamp - int(now)) > TIMESTAMP_WINDOW:
        return _refuse(BAD_TIMESTAMP,
                       'timestamp %+d s from the service clock' % (timestamp - int(now)),
                       oauth=oauth)

    token_key = oauth.get('oauth_token', '')
    token_secret, token = '', None
    if token_lookup is not None:
        token_secret, token = token_lookup(app, token_key)
        if token_secret is None:
            return _refuse(BAD_TOKEN, token, oauth=oauth, app=app)

    uri = signature.base_string_uri('https://%s%s' % (request.host, request.path))
    base_string = signature.signature_base_string(
        request.method, uri, signature.normalize_parameters(params))
    checked = SimpleNamespace(params=params, uri=uri, http_method=request.method,
                              signature=oauth['oauth_signature'])
    if not signature.verify_hmac_sha1(checked, app.consumer_secret, token_secret):
        return _refuse(NOT_AUTHENTICATED, 'signature mismatch', oauth=oauth, app=app,
                       base_string=base_string)
    nonce_key = (app.consumer_key, token_key, timestamp, oauth['oauth_nonce'])
    if check_nonce and not nonces.first_use(nonce_key, timestamp, now):
        return _refuse(NOT_AUTHENTICATED, 'nonce used before', oauth=oauth, app=app,
                       base_string=base_string)
    return Verdict(True, reason='', app=app, token=token, oauth=oauth, base_string=base_string)
