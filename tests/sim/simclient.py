"""Starts sim/run for a test and talks to it: plain HTTPS with the service's CA, requests
signed by oauthlib's own client, and the control interface."""

import http.client
import json
import os
import select
import signal
import ssl
import subprocess
import time
import unittest
import urllib.parse

import oauthlib.oauth1

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
SIM_RUN = os.path.join(ROOT, 'sim', 'run')
TEST_WORLD = os.path.join(ROOT, 'sim', 'worlds', 'test.json')
DEMO_WORLD = os.path.join(ROOT, 'sim', 'worlds', 'demo.json')
START_TIMEOUT = 15
IO_TIMEOUT = 10


class Response:
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers  # (name, value) as received
        self.body = body

    def header(self, name):
        for key, value in self.headers:
            if key.lower() == name.lower():
                return value
        return None

    def json(self):
        return json.loads(self.body.decode('utf-8'))

    def text(self):
        return self.body.decode('utf-8')


class Sim:
    def __init__(self, *args):
        self.process = subprocess.Popen([SIM_RUN] + list(args), stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.ready_line = self._ready_line()
        fields = dict(part.split('=', 1) for part in self.ready_line.split()[1:])
        self.port = int(fields['port'])
        self.ca = fields['ca']
        self.host = '127.0.0.1:%d' % self.port
        self.ssl = ssl.create_default_context(cafile=self.ca)
        self.state = self.control('GET', '/_sim/state')

    def _ready_line(self):
        deadline = time.monotonic() + START_TIMEOUT
        line = b''
        while not line.endswith(b'\n'):
            left = deadline - time.monotonic()
            readable, _, _ = select.select([self.process.stdout], [], [], max(left, 0))
            if not readable:
                self.stop()
                raise RuntimeError('sim/run printed no ready line in time')
            byte = os.read(self.process.stdout.fileno(), 1)
            if not byte:
                error = self.process.stderr.read().decode(errors='replace')
                raise RuntimeError('sim/run ended before it was ready: ' + error)
            line += byte
        return line.decode().strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=IO_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()

    # Connections -------------------------------------------------------------------------

    def connection(self, tls=True, host=None, context=None, timeout=IO_TIMEOUT):
        if tls:
            return http.client.HTTPSConnection(host or '127.0.0.1', self.port, timeout=timeout,
                                               context=context or self.ssl)
        return http.client.HTTPConnection(host or '127.0.0.1', self.port, timeout=timeout)

    def request(self, method, target, body=None, headers=None, connection=None, tls=True):
        own = connection is None
        conn = connection or self.connection(tls)
        try:
            conn.request(method, target, body=body, headers=headers or {})
            answer = conn.getresponse()
            data = answer.read()
            return Response(answer.status, answer.getheaders(), data)
        finally:
            if own:
                conn.close()

    def control(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode('utf-8')
        answer = self.request(method, path, data, {'Content-Type': 'application/json'},
                              tls=False)
        if answer.status != 200:
            raise RuntimeError('control %s %s: %d %s' % (method, path, answer.status,
                                                          answer.text()))
        return answer.json()

    # Credentials -------------------------------------------------------------------------

    def app(self, number=0):
        return self.state['apps'][number]

    def token(self, user, app=0):
        key = self.app(app)['consumer_key']
        for token in self.state['tokens']:
            if token['user'] == user and token['consumer_key'] == key:
                return token
        raise KeyError(user)

    def user(self, name):
        return next(u for u in self.state['users'] if u['screen_name'] == name)

    def oauth_client(self, user='ann', app=0, **extra):
        credentials = self.app(app)
        if user is not None:
            token = self.token(user, app)
            extra.setdefault('resource_owner_key', token['token'])
            extra.setdefault('resource_owner_secret', token['secret'])
        return oauthlib.oauth1.Client(credentials['consumer_key'],
                                      client_secret=credentials['consumer_secret'], **extra)

    def sign(self, method, path, query=None, form=None, user='ann', host=None, **extra):
        """(target, headers, body) of a request signed by oauthlib's client."""
        url = 'https://%s%s' % (host or self.host, path)
        if query:
            url += '?' + urllib.parse.urlencode(query, quote_via=urllib.parse.quote)
        headers = {}
        body = None
        if form is not None:
            headers['Content-Type'] = 'application/x-www-form-urlencoded'
            body = urllib.parse.urlencode(form, quote_via=urllib.parse.quote)
        url, headers, body = self.oauth_client(user, **extra).sign(url, method, body, headers)
        parts = urllib.parse.urlsplit(url)
        target = parts.path + ('?' + parts.query if parts.query else '')
        return target, headers, body

    def signed(self, method, path, query=None, form=None, user='ann', connection=None,
               **extra):
        target, headers, body = self.sign(method, path, query, form, user, **extra)
        return self.request(method, target, body, headers, connection)

    def api(self, method, endpoint, query=None, form=None, user='ann', **extra):
        """A signed request to /1.1/<endpoint>.json whose answer must be 200; the JSON."""
        answer = self.signed(method, '/1.1/%s.json' % endpoint, query, form, user, **extra)
        if answer.status != 200:
            raise AssertionError('%s %s: %d %s' % (method, endpoint, answer.status,
                                                    answer.text()))
        return answer.json()

    def log(self):
        return self.control('GET', '/_sim/log')

    def stop_clock(self):
        """Makes the service's clock stand still until the next reset (a test of time then
        moves it); the time it stands at, in seconds since the epoch."""
        return self.control('POST', '/_sim/clock', {'stopped': True})['now']


class SimTestCase(unittest.TestCase):
    """One service per test class, reset before every test."""

    sim_args = ()

    @classmethod
    def setUpClass(cls):
        cls.sim = Sim(*cls.sim_args)

    @classmethod
    def tearDownClass(cls):
        cls.sim.stop()

    def setUp(self):
        self.sim.control('POST', '/_sim/reset')

    def assertError(self, answer, status, code):
        self.assertEqual(answer.status, status, answer.body[:400])
        self.assertEqual(answer.json(), {'errors': [{'code': code, 'message': ERRORS[code]}]})


ERRORS = {
    32: 'Could not authenticate you.',
    34: 'Sorry, that page does not exist.',
    50: 'User not found.',
    63: 'User has been suspended.',
    86: 'This method requires a POST.',
    88: 'Rate limit exceeded',
    89: 'Invalid or expired token.',
    92: 'SSL is required',
    135: 'Timestamp out of bounds.',
    139: 'You have already favorited this status.',
    144: 'No status found with that ID.',
    158: "You can't follow yourself.",
    170: 'Missing required parameter: status.',
    186: 'Tweet needs to be a bit shorter.',
    183: "You may not delete another user's status.",
    187: 'Status is a duplicate.',
    215: 'Bad Authentication data.',
    327: 'You have already retweeted this Tweet.',
    385: 'You attempted to reply to a Tweet that is deleted or not visible to you.',
}
