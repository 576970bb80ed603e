"""One HTTP request as received and one response as it is to be sent."""

import json
import urllib.parse
from dataclasses import dataclass, field

JSON_TYPE = 'application/json;charset=utf-8'
HTML_TYPE = 'text/html;charset=utf-8'


@dataclass
class Request:
    method: str
    path: str  # without the query
    query: str  # raw, as sent
    headers: list  # (name, value) in the order received
    body: bytes
    connection: int
    tls: bool
    port: int
    log: dict = None  # the request's entry in the request log, if it is logged
    clock_extra: float = 0.0  # a skewed-clock fault shifts the service's clock by this

    def header(self, name):
        name = name.lower()
        for key, value in self.headers:
            if key.lower() == name:
                return value
        return None

    @property
    def host(self):
        return self.header('host') or '127.0.0.1:%d' % self.port

    def params(self):
        """Query and form-body parameters, decoded; the body's win on a clash."""
        merged = dict(urllib.parse.parse_qsl(self.query, keep_blank_values=True,
                                             errors='replace'))
        content_type = (self.header('content-type') or '').split(';')[0].strip().lower()
        if content_type == 'application/x-www-form-urlencoded' and self.body:
            merged.update(urllib.parse.parse_qsl(self.body.decode('utf-8', 'replace'),
                                                 keep_blank_values=True))
        return merged

    def cookies(self):
        jar = {}
        for key, value in self.headers:
            if key.lower() != 'cookie':
                continue
            for part in value.split(';'):
                name, _, content = part.strip().partition('=')
                if name:
                    jar[name] = content
        return jar


@dataclass
class Response:
    status: int
    body: bytes = b''
    content_type: str = JSON_TYPE
    headers: list = field(default_factory=list)  # extra (lower-case name, value)
    # How it goes out; faults change these.
    delivery: str = 'normal'  # normal, chunked, truncated, stall_mid, close
    stall_before: float = 0.0
    stall_mid: float = 0.0
    clock_extra: float = 0.0  # seconds added to the clock of the date header
    drop_headers: tuple = ()  # names (lower case) of the usual headers to leave out
    fault_headers: list = field(default_factory=list)  # sent as given, after the others


def twitter_json(value):
    """JSON as the service wrote it: ASCII only (\\u escapes, surrogate pairs for emoji)
    and every "/" escaped as "\\/"."""
    return json.dumps(value, ensure_ascii=True, separators=(',', ':')).replace('/', '\\/').encode(
        'ascii')


def json_response(value, status=200, headers=None):
    return Response(status, twitter_json(value), JSON_TYPE, list(headers or []))


def error_response(status, code, message, headers=None):
    return json_response({'errors': [{'code': code, 'message': message}]}, status, headers)


def html_response(page, status=200, headers=None):
    return Response(status, page.encode('utf-8'), HTML_TYPE, list(headers or []))
