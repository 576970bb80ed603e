"""Dispatch of every request: control interface, pictures, sign-in and the REST API,
with the request log and injected faults around them."""

import threading

from . import api, control, faults, oauth_check, picture_routes
from .live import LivePoster
from .messages import Response, error_response
from .rate_limits import RateLimits
from .records import Connections, RequestLog
from .signin import SignIn
from .world import World

OAUTH_TOKEN_PATHS = ('/oauth/request_token', '/oauth/access_token')
AUTHORIZE_PATHS = ('/oauth/authorize', '/oauth/authenticate')


class Service:
    def __init__(self, world_path, clock, ca_path, latency_ms=0.0, live_seconds=0.0,
                 rate_limit_window=900.0, enforce_rate_limits=False):
        self.lock = threading.RLock()  # held while a request reads or changes the world
        self.start_world_path = world_path  # what a plain reset goes back to
        self.world_path = world_path  # the file of the world now loaded
        self.world = World.from_file(world_path)
        self.clock = clock
        self.ca_path = ca_path
        self.port = 0
        self.signin = SignIn()
        self.nonces = oauth_check.NonceStore()
        self.faults = faults.FaultStore()
        self.log = RequestLog()
        self.connections = Connections()
        self.rates = RateLimits()
        self.start_settings = {'nonce_check': True,
                               'enforce_rate_limits': bool(enforce_rate_limits),
                               'latency_ms': float(latency_ms), 'live': float(live_seconds),
                               'rate_limit_window': float(rate_limit_window)}
        self.settings = dict(self.start_settings)
        self.live = LivePoster(self)

    def reset(self, world=None, path=None):
        """Back to a freshly loaded start world, or to the given World (read from path)."""
        if world is None:
            world, path = World.from_file(self.start_world_path), self.start_world_path
        with self.lock:
            self.world = world
            self.world_path = path
            self.signin.clear()
            self.nonces.clear()
            self.faults.clear()
            self.log.clear()
            self.rates.clear()
            self.connections.restart_counts()
            self.clock.restore()
            self.settings = dict(self.start_settings)
            self.live.restart()

    def latency(self, request):
        """Seconds every answer but the control interface's waits (setting latency_ms)."""
        if request.path.startswith('/_sim/'):
            return 0.0
        return max(0.0, min(float(self.settings.get('latency_ms', 0.0)), 60000.0)) / 1000.0

    # OAuth -----------------------------------------------------------------------------

    def clock_now(self, request):
        return self.clock.now(request.clock_extra)

    def verify(self, request, token_lookup, token_required=False):
        verdict = oauth_check.verify(request, self.world.apps, self.clock_now(request),
                                     self.nonces, token_lookup, self.settings['nonce_check'],
                                     token_required)
        self.note_verdict(request, verdict)
        return verdict

    def note_verdict(self, request, verdict):
        if request.log is not None:
            request.log['auth'] = verdict.summary()

    @staticmethod
    def refusal(verdict):
        return error_response(verdict.status, verdict.code, verdict.message)

    def access_token_lookup(self, app, key):
        token = self.world.tokens.get(key) if key else None
        if not key:
            return None, 'no token'
        if token is None:
            return None, 'unknown token'
        if token.revoked:
            return None, 'revoked token'
        if token.consumer_key != app.consumer_key:
            return None, 'token of another application'
        return token.secret, token

    # Dispatch --------------------------------------------------------------------------

    def handle(self, request):
        if request.path.startswith('/_sim/'):
            return control.handle(self, request)
        self.log.add(request)
        fault = self.faults.take(request.method, request.path)
        if fault is not None:
            request.log['fault'] = fault.kind
            if fault.kind == 'skew':
                request.clock_extra = fault.seconds
        if fault is not None and fault.kind in faults.REPLACING:
            request.log['auth']['reason'] = 'answered by an injected fault'
            response = faults.replacement(fault, self.clock_now(request))
        else:
            with self.lock:
                response = self._answer(request)
            if fault is not None:
                response = faults.modify(fault, response)
        if fault is not None:
            response = faults.finish(fault, response)
        request.log['status'] = response.status
        return response

    def _answer(self, request):
        method, path = request.method, request.path
        if picture_routes.is_picture_path(path):
            if method not in ('GET', 'HEAD'):
                return error_response(404, 34, 'Sorry, that page does not exist.')
            return picture_routes.picture(self.world, path)
        is_api = path.startswith('/1.1/')
        is_oauth = path in OAUTH_TOKEN_PATHS or path in AUTHORIZE_PATHS
        if not request.tls and (is_api or is_oauth):
            return error_response(403, 92, 'SSL is required')
        if is_api:
            found = api.route(method, path)
            if isinstance(found, Response):
                return found
            verdict = self.verify(request, self.access_token_lookup, token_required=True)
            if not verdict.ok:
                return self.refusal(verdict)
            return api.handle(self, request, verdict, found)
        if path in OAUTH_TOKEN_PATHS and method in ('GET', 'POST'):
            if path == '/oauth/request_token':
                return self.signin.request_token(self, request)
            return self.signin.access_token(self, request)
        if path in AUTHORIZE_PATHS and method == 'GET':
            return self.signin.authorize_page(self, request)
        if path in AUTHORIZE_PATHS and method == 'POST':
            return self.signin.authorize_form(self, request)
        return error_response(404, 34, 'Sorry, that page does not exist.')
