"""HTTP/1.1 with keep-alive and HTTP/2 on one loopback port. TLS and plain HTTP are told
apart by the first byte a client sends (the API refuses plain HTTP; pictures and the control
interface answer both); on TLS, ALPN picks HTTP/2 or HTTP/1.1 per connection, as the
service offered both. Header names go out in lower case, as the service sent them."""

import hashlib
import http
import http.server
import socket
import ssl

from . import faults, http2
from .clock import http_date
from .messages import Request

IDLE_TIMEOUT = 120  # seconds a kept-alive connection may wait for its next request
MAX_BODY = 16 * 1024 * 1024


class ServiceHTTPServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64

    def __init__(self, address, service, tls_context):
        self.service = service
        self.tls_context = tls_context
        super().__init__(address, Handler)

    def handle_error(self, request, client_address):
        # Clients that drop a connection or refuse the certificate are expected here.
        pass


class _Closed(Exception):
    pass


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    timeout = IDLE_TIMEOUT
    server_version = 'tsa_b'

    def setup(self):
        service = self.server.service
        self.connection_id = service.connections.open(self.client_address)
        self.tls = False
        self.protocol = 'http/1.1'
        self.alive = False
        self.close_connection = False
        raw = self.request
        raw.settimeout(self.timeout)
        # An answer goes out in several writes (headers, then body frames): without this, each
        # write after the first waits for the client's delayed acknowledgement (40 ms here).
        raw.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            first = raw.recv(1, socket.MSG_PEEK)
            if not first:
                raise _Closed()
            if first == b'\x16':  # a TLS handshake record
                self.request = self.server.tls_context.wrap_socket(raw, server_side=True)
                self.tls = True
                self.protocol = self.request.selected_alpn_protocol() or 'http/1.1'
            service.connections.update(self.connection_id, tls=self.tls, protocol=self.protocol)
            self.alive = True
        except (OSError, _Closed) as e:
            service.connections.update(self.connection_id, handshake_error=str(e) or 'closed')
        super().setup()

    def handle(self):
        if self.alive and self.protocol == 'h2':
            http2.Http2Connection(self.request, self.timeout,
                                  self.server.service.latency).serve(self._h2_request,
                                                                    self._h2_answer)
        elif self.alive:
            super().handle()

    def finish(self):
        try:
            super().finish()
        except OSError:
            pass
        self.server.service.connections.close(self.connection_id)

    def log_message(self, format, *args):
        pass

    # Requests ----------------------------------------------------------------------------

    def do_GET(self):
        self._serve()

    do_POST = do_DELETE = do_PUT = do_HEAD = do_PATCH = do_GET

    def _read_body(self):
        if 'chunked' in (self.headers.get('transfer-encoding') or '').lower():
            chunks = []
            while True:
                size = int(self.rfile.readline().split(b';')[0].strip() or b'0', 16)
                if size == 0:
                    while self.rfile.readline() not in (b'\r\n', b'\n', b''):
                        pass
                    return b''.join(chunks)
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
        length = int(self.headers.get('content-length') or 0)
        if length > MAX_BODY:
            raise ValueError('body too large')
        return self.rfile.read(length) if length > 0 else b''

    def _serve(self):
        service = self.server.service
        try:
            body = self._read_body()
        except ValueError:
            self.close_connection = True
            return
        path, _, query = self.path.partition('?')
        request = Request(self.command, path, query, list(self.headers.items()), body,
                          self.connection_id, self.tls, self.server.server_address[1])
        control = path.startswith('/_sim/')
        service.connections.count_request(self.connection_id, control)
        faults.sleep(service.latency(request))
        response = service.handle(request)
        self._send(response, service)

    def _h2_request(self, headers, body):
        method, target, plain = http2.request_parts(headers)
        path, _, query = target.partition('?')
        return Request(method, path, query, plain, body, self.connection_id, True,
                       self.server.server_address[1])

    def _h2_answer(self, request):
        service = self.server.service
        service.connections.count_request(self.connection_id, request.path.startswith('/_sim/'))
        self.command = request.method
        response = service.handle(request)
        return response, self._head(response, service, chunked=response.delivery == 'chunked')

    def _head(self, response, service, chunked):
        """The response's headers in the order they go out, after the status line."""
        try:
            reason = http.HTTPStatus(response.status).phrase
        except ValueError:
            reason = 'Unknown'
        headers = [('cache-control', 'no-cache, no-store, must-revalidate, pre-check=0, '
                                     'post-check=0'),
                   ('content-type', response.content_type),
                   ('date', http_date(service.clock.now(response.clock_extra))),
                   ('server', self.server_version),
                   ('status', '%d %s' % (response.status, reason)),
                   ('strict-transport-security', 'max-age=631138519'),
                   ('x-connection-hash', hashlib.md5(b'%d' % self.connection_id).hexdigest()),
                   ('x-content-type-options', 'nosniff'),
                   ('x-frame-options', 'SAMEORIGIN'),
                   ('x-xss-protection', '0')]
        headers.extend(response.headers)
        if chunked:
            headers.append(('transfer-encoding', 'chunked'))
        else:
            headers.append(('content-length', str(len(response.body))))
        if self.close_connection:
            headers.append(('connection', 'close'))
        dropped = set(response.drop_headers)
        return [(k, v) for k, v in headers if k not in dropped] + response.fault_headers

    def _send(self, response, service):
        if response.delivery == 'close':
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        if response.stall_before:
            faults.sleep(response.stall_before)
        body = b'' if self.command == 'HEAD' else response.body
        try:
            reason = http.HTTPStatus(response.status).phrase
        except ValueError:
            reason = 'Unknown'
        chunked = response.delivery == 'chunked'
        head = 'HTTP/1.1 %d %s\r\n' % (response.status, reason)
        head += ''.join('%s: %s\r\n' % (k, v) for k, v in self._head(response, service, chunked))
        head += '\r\n'
        out = self.wfile
        out.write(head.encode('latin-1'))
        if chunked:
            for start in range(0, len(body), 4096):
                piece = body[start:start + 4096]
                out.write(b'%x\r\n%s\r\n' % (len(piece), piece))
            out.write(b'0\r\n\r\n')
        elif response.delivery in ('truncated', 'stall_mid'):
            half = len(body) // 2
            out.write(body[:half])
            out.flush()
            if response.delivery == 'truncated':
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            faults.sleep(response.stall_mid)
            out.write(body[half:])
        else:
            out.write(body)
        out.flush()


def tls_context(cert_path, key_path, http2_offered=True):
    """http2_offered False: ALPN offers only http/1.1, so clients stay on HTTP/1.1."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert_path, key_path)
    context.set_alpn_protocols(['h2', 'http/1.1'] if http2_offered else ['http/1.1'])
    return context
