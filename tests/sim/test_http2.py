"""HTTP/2 by ALPN: a raw h2 client (python3-h2) on the service's TLS port."""

import socket
import ssl
import time
import unittest
import urllib.parse

import h2.config
import h2.connection
import h2.events

from simclient import DEMO_WORLD, Sim, SimTestCase

HOME = '/1.1/statuses/home_timeline.json'


class H2Client:
    """One HTTP/2 connection; request() sends one request and reads its whole answer."""

    def __init__(self, sim, timeout=10):
        context = ssl.create_default_context(cafile=sim.ca)
        context.set_alpn_protocols(['h2', 'http/1.1'])
        raw = socket.create_connection(('127.0.0.1', sim.port), timeout=timeout)
        self.sock = context.wrap_socket(raw, server_hostname='127.0.0.1')
        self.protocol = self.sock.selected_alpn_protocol()
        self.host = sim.host
        self.h2 = h2.connection.H2Connection(h2.config.H2Configuration(
            client_side=True, header_encoding='utf-8'))
        if self.protocol == 'h2':
            self.h2.initiate_connection()
            self.sock.sendall(self.h2.data_to_send())

    def close(self):
        self.sock.close()

    def request(self, method, target, headers=None, body=b'', reset_after=None):
        """(status, headers, body, data frames); reset_after: seconds after which the stream
        is given up (RST_STREAM), as libcurl does when it times out."""
        stream = self.h2.get_next_available_stream_id()
        sent = [(':method', method), (':path', target), (':scheme', 'https'),
                (':authority', self.host)] + [(k.lower(), v) for k, v in (headers or {}).items()]
        self.h2.send_headers(stream, sent, end_stream=not body)
        if body:
            self.h2.send_data(stream, body, end_stream=True)
        self.sock.sendall(self.h2.data_to_send())
        status, answer_headers, data, frames = None, [], bytearray(), 0
        started = time.monotonic()
        while True:
            if reset_after is not None and time.monotonic() - started > reset_after:
                self.h2.reset_stream(stream)
                self.sock.sendall(self.h2.data_to_send())
                return None, answer_headers, bytes(data), frames
            self.sock.settimeout(0.2 if reset_after is not None else 10)
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                continue
            if not chunk:
                return status, answer_headers, bytes(data), frames  # connection closed
            for event in self.h2.receive_data(chunk):
                if isinstance(event, h2.events.ResponseReceived):
                    answer_headers = list(event.headers)
                    status = int(dict(answer_headers)[':status'])
                elif isinstance(event, h2.events.DataReceived):
                    data += event.data
                    frames += 1
                    self.h2.acknowledge_received_data(event.flow_controlled_length, stream)
                elif isinstance(event, h2.events.StreamEnded) and event.stream_id == stream:
                    self.sock.sendall(self.h2.data_to_send())
                    return status, answer_headers, bytes(data), frames
            self.sock.sendall(self.h2.data_to_send())


class Http2Test(SimTestCase):
    def setUp(self):
        super().setUp()
        self.client = H2Client(self.sim)

    def tearDown(self):
        self.client.close()

    def signed(self, method, path, query=None, form=None):
        target, headers, body = self.sim.sign(method, path, query, form)
        return self.client.request(method, target, headers, (body or '').encode())

    def test_alpn_takes_h2_and_a_signed_request_is_answered_in_lower_case(self):
        self.assertEqual(self.client.protocol, 'h2')
        status, headers, body, _ = self.signed('GET', HOME, {'count': '3'})
        self.assertEqual(status, 200, body)
        names = [name for name, _ in headers]
        self.assertEqual(names, [name.lower() for name in names])
        fields = dict(headers)
        self.assertRegex(fields['date'], r'^\w{3}, \d\d \w{3} \d{4} \d\d:\d\d:\d\d GMT$')
        self.assertEqual(int(fields['content-length']), len(body))
        self.assertEqual(fields['x-rate-limit-limit'], '15')
        self.assertNotIn('connection', fields)
        entry = self.sim.log()[-1]
        self.assertTrue(entry['auth']['ok'], entry['auth'])
        self.assertIn(['host', self.sim.host], entry['headers'])
        records = [r for r in self.sim.control('GET', '/_sim/connections') if r['requests']]
        self.assertEqual([r['protocol'] for r in records], ['h2'])

    def test_several_requests_share_the_connection_and_a_form_body_is_read(self):
        for _ in range(3):
            self.assertEqual(self.signed('GET', HOME)[0], 200)
        status, _, body, _ = self.signed('POST', '/1.1/statuses/update.json',
                                         form={'status': 'Over HTTP/2 & back'})
        self.assertEqual(status, 200, body)
        self.assertEqual(self.sim.control('GET', '/_sim/state')['posted'][0]['text'],
                         'Over HTTP/2 & back')
        self.assertEqual(len({e['connection'] for e in self.sim.log()}), 1)

    def test_a_large_page_waits_for_the_flow_control_window(self):
        test_world_state = self.sim.state
        self.addCleanup(setattr, self.sim, 'state', test_world_state)
        self.sim.control('POST', '/_sim/reset', {'world': DEMO_WORLD})
        self.sim.state = self.sim.control('GET', '/_sim/state')
        status, headers, body, frames = self.signed('GET', HOME, {'count': '200'})
        self.assertEqual(status, 200)
        self.assertGreater(len(body), 65535)  # more than the initial window
        self.assertEqual(int(dict(headers)['content-length']), len(body))
        self.assertGreater(frames, 4)

    def test_faults_over_h2(self):
        fault = {'path': HOME}
        self.sim.control('POST', '/_sim/fault', dict(fault, kind='chunked'))
        status, headers, body, frames = self.signed('GET', HOME, {'count': '20'})
        self.assertEqual(status, 200)
        self.assertNotIn('content-length', dict(headers))
        self.assertNotIn('transfer-encoding', dict(headers))
        self.assertGreater(frames, 1)
        self.sim.control('POST', '/_sim/fault', dict(fault, kind='truncated'))
        status, headers, body, _ = self.signed('GET', HOME, {'count': '20'})
        self.assertEqual(status, 200)
        self.assertLess(len(body), int(dict(headers)['content-length']))

    def test_a_stream_given_up_during_a_stall_frees_the_connection(self):
        self.sim.control('POST', '/_sim/fault', {'kind': 'stall_before', 'path': HOME,
                                                  'seconds': 120})
        target, headers, _ = self.sim.sign('GET', HOME)
        status, _, _, _ = self.client.request('GET', target, headers, reset_after=0.5)
        self.assertIsNone(status)
        started = time.monotonic()
        self.assertEqual(self.signed('GET', HOME)[0], 200)
        # Answered without the stalled stream's two minutes first, however busy the machine.
        self.assertLess(time.monotonic() - started, 60)

    def test_pictures_and_the_method_refusal_over_h2(self):
        user = self.sim.api('GET', 'users/show', {'screen_name': 'bob'})
        path = urllib.parse.urlsplit(user['profile_image_url_https']).path
        status, headers, body, _ = self.client.request('GET', path)
        self.assertEqual((status, dict(headers)['content-type']), (200, 'image/png'))
        self.assertTrue(body.startswith(b'\x89PNG'))
        status, _, body, _ = self.signed('DELETE', '/1.1/friendships/destroy.json',
                                         {'screen_name': 'bob'})
        self.assertEqual((status, body), (400, b'{"errors":[{"code":86,"message":'
                                               b'"This method requires a POST."}]}'))


class Http1OnlyTest(unittest.TestCase):
    def test_the_switch_offers_only_http_1_1(self):
        sim = Sim('--http1-only')
        try:
            client = H2Client(sim)
            self.assertEqual(client.protocol, 'http/1.1')
            client.close()
            self.assertEqual(sim.signed('GET', HOME).status, 200)
        finally:
            sim.stop()


if __name__ == '__main__':
    unittest.main()
