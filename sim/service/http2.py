"""One HTTP/2 connection (chosen by ALPN on a TLS connection), served with python3-h2.

Streams are answered one after the other in the connection's own thread, which is all a
client that sends one request at a time needs. With a latency set, each stream is answered
when its own latency has passed, so that streams sent together wait together. Faults act as they do over HTTP/1.1:
"close" and "truncated" end the whole connection without a word, "chunked" sends the body
in several DATA frames without content-length, "stall_mid" stops after half the body.
"""

import collections
import select
import socket
import time

import h2.config
import h2.connection
import h2.events
import h2.exceptions

from . import faults

READ_SIZE = 65536
PIECE_SIZE = 4096  # DATA frame size of a "chunked" answer

# Connection-specific headers that HTTP/2 forbids.
_HOP_BY_HOP = ('connection', 'transfer-encoding', 'keep-alive', 'upgrade')


class _Gone(Exception):
    """The peer closed the connection, or a fault closed it."""


class _StreamReset(Exception):
    """The peer gave up the stream being answered (libcurl does so when it times out)."""


class Http2Connection:
    """serve(request_from, answer) runs until the peer or a fault ends the connection.

    request_from(headers, body) turns a finished stream into the service's Request;
    answer(request) returns (response, header list) for it."""

    def __init__(self, sock, timeout, latency=lambda request: 0.0):
        self.latency = latency  # seconds an answer to the request waits
        self.due = []  # (monotonic time, stream id, request) of answers waiting for their latency
        self.sock = sock
        self.sock.settimeout(timeout)
        self.h2 = h2.connection.H2Connection(h2.config.H2Configuration(
            client_side=False, header_encoding='utf-8'))
        self.pending = collections.deque()  # events read while waiting to send
        self.streams = {}  # stream id -> [headers, body bytes]

    def serve(self, request_from, answer):
        try:
            self.h2.initiate_connection()
            self._flush()
            while True:
                self._answer_due(answer)
                if not self._wait_for_event():
                    continue
                event = self.pending.popleft()
                if isinstance(event, h2.events.RequestReceived):
                    self.streams[event.stream_id] = [list(event.headers), bytearray()]
                    if event.stream_ended is not None:
                        self._take_request(event.stream_id, request_from, answer)
                elif isinstance(event, h2.events.DataReceived):
                    stream = self.streams.get(event.stream_id)
                    if stream is not None:
                        stream[1] += event.data
                    self.h2.acknowledge_received_data(event.flow_controlled_length,
                                                      event.stream_id)
                    self._flush()
                elif isinstance(event, h2.events.StreamEnded):
                    if event.stream_id in self.streams:
                        self._take_request(event.stream_id, request_from, answer)
                elif isinstance(event, h2.events.StreamReset):
                    self.streams.pop(event.stream_id, None)
                    self.due = [d for d in self.due if d[1] != event.stream_id]
                elif isinstance(event, h2.events.ConnectionTerminated):
                    return
        except (_Gone, OSError, h2.exceptions.ProtocolError):
            return

        finally:
            self._close()

    # Latency ---------------------------------------------------------------------------

    def _take_request(self, stream_id, request_from, answer):
        headers, body = self.streams.pop(stream_id)
        request = request_from(headers, bytes(body))
        wait = self.latency(request)
        if wait > 0:
            self.due.append((time.monotonic() + wait, stream_id, request))
            self.due.sort(key=lambda d: d[0])
        else:
            self._answer_unless_reset(stream_id, request, answer)

    def _answer_due(self, answer):
        while self.due and self.due[0][0] <= time.monotonic():
            _, stream_id, request = self.due.pop(0)
            self._answer_unless_reset(stream_id, request, answer)

    def _wait_for_event(self):
        """True once an event is pending; False when an answer fell due first."""
        while not self.pending:
            if not self.due:
                self._read()
                continue
            left = self.due[0][0] - time.monotonic()
            if left <= 0:
                return False
            if self.sock.pending() or select.select([self.sock], [], [], left)[0]:
                self._read()
        return True

    # Reading and writing ---------------------------------------------------------------

    def _read(self):
        data = self.sock.recv(READ_SIZE)
        if not data:
            raise _Gone()
        self.pending.extend(self.h2.receive_data(data))
        self._flush()

    def _flush(self):
        data = self.h2.data_to_send()
        if data:
            self.sock.sendall(data)

    def _close(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _send_data(self, stream_id, data, end):
        """Sends data as the peer's flow-control windows allow."""
        view = memoryview(data)
        while view:
            room = min(self.h2.local_flow_control_window(stream_id),
                       self.h2.max_outbound_frame_size, len(view))
            if room <= 0:
                self._read()  # window updates arrive; other events wait in pending
                continue
            self.h2.send_data(stream_id, bytes(view[:room]))
            view = view[room:]
            self._flush()
        if end:
            self.h2.end_stream(stream_id)
            self._flush()

    def _pause(self, stream_id, seconds):
        """Waits as a stalled answer does, but keeps reading, so that a client that gives
        up the stream and sends its next request on this connection is answered."""
        deadline = time.monotonic() + min(max(seconds, 0.0), faults.MAX_STALL)
        while True:
            if any(isinstance(e, h2.events.StreamReset) and e.stream_id == stream_id
                   for e in self.pending):
                raise _StreamReset()
            if any(isinstance(e, h2.events.ConnectionTerminated) for e in self.pending):
                raise _Gone()
            left = deadline - time.monotonic()
            if left <= 0:
                return
            if self.sock.pending() or select.select([self.sock], [], [], left)[0]:
                self._read()

    # One stream ------------------------------------------------------------------------

    def _answer_unless_reset(self, stream_id, request, answer):
        try:
            self._answer(stream_id, request, answer)
        except (_StreamReset, h2.exceptions.StreamClosedError):
            self._flush()

    def _answer(self, stream_id, request, answer):
        response, head = answer(request)
        if response.delivery == 'close':
            raise _Gone()
        if response.stall_before:
            self._pause(stream_id, response.stall_before)
        out_body = b'' if request.method == 'HEAD' else response.body
        chunked = response.delivery == 'chunked'
        sent = [(':status', str(response.status))]
        for name, value in head:
            name = name.lower()
            if name in _HOP_BY_HOP or (chunked and name == 'content-length'):
                continue
            sent.append((name, value))
        self.h2.send_headers(stream_id, sent, end_stream=not out_body)
        self._flush()
        if not out_body:
            return
        if chunked:
            for start in range(0, len(out_body), PIECE_SIZE):
                piece = out_body[start:start + PIECE_SIZE]
                self._send_data(stream_id, piece, start + PIECE_SIZE >= len(out_body))
        elif response.delivery in ('truncated', 'stall_mid'):
            half = len(out_body) // 2
            self._send_data(stream_id, out_body[:half], False)
            if response.delivery == 'truncated':
                raise _Gone()
            self._pause(stream_id, response.stall_mid)
            self._send_data(stream_id, out_body[half:], True)
        else:
            self._send_data(stream_id, out_body, True)


def request_parts(headers):
    """(method, target, header list) of an HTTP/2 request: the pseudo-headers taken out,
    :authority given as the host header, the rest as received."""
    method, target, authority = 'GET', '/', None
    plain = []
    for name, value in headers:
        if name == ':method':
            method = value
        elif name == ':path':
            target = value
        elif name == ':authority':
            authority = value
        elif not name.startswith(':'):
            plain.append((name, value))
    if authority is not None and not any(name == 'host' for name, _ in plain):
        plain.insert(0, ('host', authority))
    return method, target, plain
