"""The request log and the connection records that tests read."""

import base64
import threading
import time

MAX_ENTRIES = 20000


class RequestLog:
    def __init__(self):
        self._lock = threading.Lock()
        self._entries = []
        self._seq = 0

    def add(self, request):
        body = request.body
        try:
            text, binary = body.decode('utf-8'), False
        except UnicodeDecodeError:
            text, binary = base64.b64encode(body).decode('ascii'), True
        with self._lock:
            self._seq += 1
            entry = {'seq': self._seq, 'time': time.time(), 'connection': request.connection,
                     'tls': request.tls, 'method': request.method, 'path': request.path,
                     'query': request.query, 'headers': [list(h) for h in request.headers],
                     'body': text, 'body_base64': binary,
                     'auth': {'checked': False, 'ok': None, 'code': 0, 'reason': 'not signed'},
                     'status': None, 'fault': None}
            self._entries.append(entry)
            if len(self._entries) > MAX_ENTRIES:
                del self._entries[:len(self._entries) - MAX_ENTRIES]
        request.log = entry
        return entry

    def entries(self, since=0):
        with self._lock:
            return [dict(e) for e in self._entries if e['seq'] > since]

    def clear(self):
        with self._lock:
            self._entries.clear()


class Connections:
    def __init__(self):
        self._lock = threading.Lock()
        self._records = {}
        self._next = 1

    def open(self, peer):
        with self._lock:
            ident = self._next
            self._next += 1
            self._records[ident] = {'id': ident, 'peer': '%s:%d' % peer[:2], 'tls': None,
                                    'protocol': None, 'opened': time.time(), 'closed': None,
                                    'requests': 0, 'control_requests': 0,
                                    'handshake_error': None}
            return ident

    def update(self, ident, **values):
        with self._lock:
            record = self._records.get(ident)
            if record is not None:
                record.update(values)

    def count_request(self, ident, control):
        with self._lock:
            record = self._records.get(ident)
            if record is not None:
                record['control_requests' if control else 'requests'] += 1

    def close(self, ident):
        self.update(ident, closed=time.time())

    def snapshot(self):
        with self._lock:
            return [dict(r) for r in self._records.values()]

    def restart_counts(self):
        """Forgets closed connections; open ones count their requests from zero again."""
        with self._lock:
            self._records = {k: r for k, r in self._records.items() if r['closed'] is None}
            for record in self._records.values():
                record['requests'] = record['control_requests'] = 0
