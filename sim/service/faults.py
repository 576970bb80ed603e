"""Faults that tests inject for the next N requests to a path."""

import threading
import time
from dataclasses import dataclass, field

from .messages import JSON_TYPE, Response, error_response, html_response

# Kinds that answer instead of the service; the others change how its answer goes out.
REPLACING = ('status', 'html', 'not_json', 'rate_limit', 'close')
MODIFYING = ('truncated', 'truncated_json', 'stall_before', 'stall_mid', 'chunked', 'skew',
             'headers')
KINDS = REPLACING + MODIFYING

MAX_STALL = 600.0

_STATUS_MESSAGES = {
    400: (400, 'Bad Request'), 401: (32, 'Could not authenticate you.'),
    403: (200, 'Forbidden.'), 404: (34, 'Sorry, that page does not exist.'),
    406: (406, 'Not Acceptable'), 420: (420, 'Enhance Your Calm'),
    429: (88, 'Rate limit exceeded'), 500: (131, 'Internal error'),
    502: (0, 'Bad Gateway'), 503: (130, 'Over capacity'), 504: (0, 'Gateway timeout'),
}

_OVER_CAPACITY_PAGE = '''<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Twitter / Over capacity</title></head>
<body>
<div id="content">
<h2>Twitter is over capacity.</h2>
<p>Too many tweets! Please wait a moment and try again.</p>
</div>
</body>
</html>
'''


@dataclass
class Fault:
    kind: str
    path: str = '*'  # exact path, '*' for any, or a prefix ending in '*'
    method: str = ''  # '' for any
    count: int = 1
    status: int = 0
    code: int = 0
    message: str = ''
    body: str = None
    content_type: str = ''
    seconds: float = 0.0
    headers: dict = field(default_factory=dict)
    drop_headers: list = field(default_factory=list)
    id: int = 0

    def matches(self, method, path):
        if self.method and self.method.upper() != method:
            return False
        if self.path == '*':
            return True
        if self.path.endswith('*'):
            return path.startswith(self.path[:-1])
        return path == self.path

    def describe(self):
        return {k: v for k, v in self.__dict__.items()}


def parse_fault(asked):
    """A Fault from the control interface's JSON; raises ValueError with a clear message."""
    if not isinstance(asked, dict):
        raise ValueError('a fault is a JSON object')
    kind = asked.get('kind')
    if kind not in KINDS:
        raise ValueError('unknown fault kind %r; known: %s' % (kind, ', '.join(KINDS)))
    fault = Fault(kind=kind)
    for name in ('path', 'method', 'message', 'body', 'content_type'):
        if name in asked:
            setattr(fault, name, str(asked[name]))
    for name in ('count', 'status', 'code'):
        if name in asked:
            setattr(fault, name, int(asked[name]))
    if 'seconds' in asked:
        fault.seconds = float(asked['seconds'])
    if kind in ('stall_before', 'stall_mid') and not 0 <= fault.seconds <= MAX_STALL:
        raise ValueError('stall seconds must be between 0 and %d' % MAX_STALL)
    fault.headers = {str(k): str(v) for k, v in dict(asked.get('headers', {})).items()}
    fault.drop_headers = [str(h).lower() for h in asked.get('drop_headers', [])]
    if fault.count < 1:
        raise ValueError('count must be at least 1')
    if kind == 'status' and not 100 <= fault.status <= 999:
        raise ValueError('a status fault needs a status from 100 to 999')
    return fault


class FaultStore:
    def __init__(self):
        self._lock = threading.Lock()
        self._faults = []
        self._next_id = 1

    def add(self, fault):
        with self._lock:
            fault.id = self._next_id
            self._next_id += 1
            self._faults.append(fault)
            return fault.id

    def take(self, method, path):
        """The first fault that matches, used up once."""
        with self._lock:
            for fault in self._faults:
                if fault.matches(method, path):
                    fault.count -= 1
                    if fault.count == 0:
                        self._faults.remove(fault)
                    return fault
        return None

    def pending(self):
        with self._lock:
            return [f.describe() for f in self._faults]

    def clear(self):
        with self._lock:
            self._faults.clear()


def replacement(fault, now):
    """The answer a replacing fault gives instead of the service's."""
    if fault.kind == 'close':
        return Response(0, delivery='close')
    if fault.kind == 'rate_limit':
        reset = int(now) + 900
        return error_response(429, 88, fault.message or 'Rate limit exceeded', [
            ('x-rate-limit-limit', '15'), ('x-rate-limit-remaining', '0'),
            ('x-rate-limit-reset', str(reset))])
    if fault.kind == 'not_json':
        body = fault.body if fault.body is not None else (
            '<html><body><h1>Something is technically wrong.</h1></body></html>')
        return Response(fault.status or 200, body.encode('utf-8'),
                        fault.content_type or JSON_TYPE)
    status = fault.status or 503
    if fault.kind == 'html':
        body = fault.body if fault.body is not None else _OVER_CAPACITY_PAGE
        return html_response(body, status)
    if fault.body is not None:
        return Response(status, fault.body.encode('utf-8'), fault.content_type or JSON_TYPE)
    code, message = _STATUS_MESSAGES.get(status, (0, 'Error'))
    return error_response(status, fault.code or code, fault.message or message)


def modify(fault, response):
    """Changes how the service's own answer goes out."""
    if fault.kind == 'truncated_json':
        response.body = response.body[:len(response.body) // 2]
    elif fault.kind in ('truncated', 'chunked', 'stall_mid'):
        response.delivery = fault.kind
        response.stall_mid = fault.seconds
    elif fault.kind == 'stall_before':
        response.stall_before = fault.seconds
    return response


def finish(fault, response):
    """Header changes that any fault may carry."""
    if fault.kind == 'skew':
        response.clock_extra = fault.seconds
    response.fault_headers = list(fault.headers.items())
    response.drop_headers = tuple(fault.drop_headers)
    return response


def sleep(seconds):
    time.sleep(min(max(seconds, 0.0), MAX_STALL))

