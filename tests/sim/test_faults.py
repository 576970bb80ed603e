"""Every injectable fault, for the next N requests to a path, then the normal answer again."""

import email.utils
import http.client
import json
import socket
import time
import unittest

from simclient import SimTestCase

HOME = '/1.1/statuses/home_timeline.json'


def served_time(answer):
    return email.utils.parsedate_to_datetime(answer.header('date')).timestamp()


class FaultTest(SimTestCase):
    def inject(self, **fault):
        fault.setdefault('path', HOME)
        self.sim.control('POST', '/_sim/fault', fault)

    def home(self, connection=None):
        return self.sim.signed('GET', HOME, {'count': '2'}, connection=connection)

    def assertNormal(self, answer):
        self.assertEqual(answer.status, 200, answer.body[:300])
        self.assertEqual(len(answer.json()), 2)

    def test_answers_that_replace_the_service(self):
        cases = [
            (dict(kind='status', status=503), 503, 'json', 130),
            (dict(kind='status', status=418, code=999, message='Teapot'), 418, 'json', 999),
            (dict(kind='status', status=500), 500, 'json', 131),
            (dict(kind='status', status=502, body='upstream gone', content_type='text/plain'),
             502, 'text/plain', None),
            (dict(kind='html', status=503), 503, 'text/html', None),
            (dict(kind='not_json'), 200, 'json', None),
            (dict(kind='rate_limit'), 429, 'json', 88),
        ]
        for fault, status, content, code in cases:
            with self.subTest(fault):
                self.inject(count=2, **fault)
                for _ in range(2):
                    answer = self.home()
                    self.assertEqual(answer.status, status)
                    self.assertIn(content, answer.header('content-type'))
                    if code is not None:
                        self.assertEqual(answer.json()['errors'][0]['code'], code)
                    elif content != 'text/plain':
                        self.assertRaises(ValueError, answer.json)
                    self.assertIsNotNone(answer.header('date'))
                self.assertNormal(self.home())

    def test_rate_limit_headers(self):
        self.inject(kind='rate_limit')
        answer = self.home()
        self.assertEqual(answer.json(), {'errors': [{'code': 88,
                                                     'message': 'Rate limit exceeded'}]})
        self.assertEqual(answer.header('x-rate-limit-remaining'), '0')
        self.assertEqual(answer.header('x-rate-limit-limit'), '15')
        self.assertGreater(int(answer.header('x-rate-limit-reset')), time.time())

    def test_truncated_bodies(self):
        self.inject(kind='truncated_json')
        answer = self.home()
        self.assertEqual(int(answer.header('content-length')), len(answer.body))
        self.assertRaises(ValueError, answer.json)
        self.inject(kind='truncated')
        connection = self.sim.connection()
        target, headers, _ = self.sim.sign('GET', HOME)
        connection.request('GET', target, headers=headers)
        response = connection.getresponse()
        self.assertEqual(response.status, 200)
        self.assertRaises(http.client.IncompleteRead, response.read)
        connection.close()
        self.assertNormal(self.home())

    def test_closed_connection(self):
        self.inject(kind='close')
        self.assertRaises((http.client.RemoteDisconnected, ConnectionError), self.home)
        self.assertNormal(self.home())
        self.assertEqual(self.sim.log()[-2]['fault'], 'close')

    def test_stalls(self):
        self.inject(kind='stall_before', seconds=2)
        connection = self.sim.connection(timeout=0.5)
        self.assertRaises(socket.timeout, self.home, connection)
        connection.close()
        self.inject(kind='stall_mid', seconds=1)
        connection = self.sim.connection()
        target, headers, _ = self.sim.sign('GET', HOME, {'count': '2'})
        # Timed from before the request: the service's pause follows it, however late this
        # process comes to read.
        started = time.monotonic()
        connection.request('GET', target, headers=headers)
        response = connection.getresponse()  # the headers come at once
        body = response.read()
        self.assertGreaterEqual(time.monotonic() - started, 1.0)
        self.assertEqual(len(json.loads(body)), 2)
        connection.close()

    def test_chunked_transfer(self):
        self.inject(kind='chunked')
        answer = self.home()
        self.assertEqual(answer.header('transfer-encoding'), 'chunked')
        self.assertIsNone(answer.header('content-length'))
        self.assertNormal(answer)

    def test_skewed_clock(self):
        now = int(self.sim.stop_clock())
        self.inject(kind='skew', seconds=30)
        answer = self.home()
        self.assertNormal(answer)
        self.assertEqual(served_time(answer), now + 30)
        self.inject(kind='skew', seconds=-3600)
        answer = self.home()
        self.assertError(answer, 401, 135)
        self.assertEqual(served_time(answer), now - 3600)
        self.assertEqual(served_time(self.home()), now)

    def test_header_changes(self):
        self.inject(kind='headers', headers={'Date': 'Sun, 13 Dec 2026 02:29:46 GMT'},
                    drop_headers=['date'])
        answer = self.home()
        self.assertNormal(answer)
        self.assertEqual([(k, v) for k, v in answer.headers if k.lower() == 'date'],
                         [('Date', 'Sun, 13 Dec 2026 02:29:46 GMT')])

    def test_faults_match_their_path_and_method(self):
        self.inject(kind='status', status=503, path='/1.1/statuses/mentions_timeline.json')
        self.inject(kind='status', status=500, path='/oauth/*')
        self.inject(kind='status', status=502, path='*', method='POST')
        self.assertNormal(self.home())
        answer = self.sim.signed('GET', '/oauth/request_token', user=None)
        self.assertEqual(answer.status, 500)
        answer = self.sim.signed('POST', '/1.1/statuses/update.json', form={'status': 'x'})
        self.assertEqual(answer.status, 502)
        self.assertEqual(self.sim.control('GET', '/_sim/state')['posted'], [])
        self.assertEqual(len(self.sim.control('GET', '/_sim/faults')), 1)
        self.sim.control('POST', '/_sim/faults/clear')
        self.assertEqual(self.sim.control('GET', '/_sim/faults'), [])

    def test_keep_alive_survives_faults_that_answer(self):
        self.inject(kind='status', status=503)
        connection = self.sim.connection()
        self.assertEqual(self.home(connection).status, 503)
        self.assertNormal(self.home(connection))
        connection.close()
        entries = self.sim.log()
        self.assertEqual(entries[-1]['connection'], entries[-2]['connection'])

    def test_bad_fault_specifications_are_refused(self):
        for fault in ({'kind': 'meteor'}, {'kind': 'status'}, {'kind': 'stall_before',
                                                              'seconds': -1},
                     {'kind': 'close', 'count': 0}):
            with self.subTest(fault):
                self.assertRaises(RuntimeError, self.sim.control, 'POST', '/_sim/fault', fault)


class RateLimitTest(SimTestCase):
    def test_counting_headers_and_enforcement(self):
        for remaining in (14, 13):
            answer = self.sim.signed('GET', HOME)
            self.assertEqual(answer.header('x-rate-limit-limit'), '15')
            self.assertEqual(answer.header('x-rate-limit-remaining'), str(remaining))
        self.sim.control('POST', '/_sim/settings', {'enforce_rate_limits': True})
        for _ in range(13):
            self.assertEqual(self.sim.signed('GET', HOME).status, 200)
        self.assertError(self.sim.signed('GET', HOME), 429, 88)
        answer = self.sim.signed('POST', '/1.1/statuses/update.json', form={'status': 'x'})
        self.assertEqual(answer.status, 200)
        self.assertIsNone(answer.header('x-rate-limit-limit'))

    def test_each_endpoint_has_its_documented_window_and_the_next_one_answers(self):
        # The windows move only as the test moves them, however long its requests take.
        self.sim.stop_clock()
        self.sim.control('POST', '/_sim/settings', {'enforce_rate_limits': True})
        cases = [('statuses/mentions_timeline', {}, 75),
                 ('search/tweets', {'q': 'harbour'}, 180),
                 ('users/show', {'screen_name': 'bob'}, 900)]
        for endpoint, query, limit in cases:
            with self.subTest(endpoint):
                answer = self.sim.signed('GET', '/1.1/%s.json' % endpoint, query)
                self.assertEqual(answer.header('x-rate-limit-limit'), str(limit))
        for _ in range(15):
            self.assertEqual(self.sim.signed('GET', HOME).status, 200)
        refused = self.sim.signed('GET', HOME)
        self.assertError(refused, 429, 88)
        self.assertEqual(refused.header('x-rate-limit-remaining'), '0')
        # Another token and another endpoint have windows of their own.
        self.assertEqual(self.sim.signed('GET', HOME, user='bob').status, 200)
        self.assertEqual(self.sim.signed('GET', '/1.1/statuses/user_timeline.json').status, 200)
        self.sim.control('POST', '/_sim/clock', {'advance_windows': 899})
        self.assertError(self.sim.signed('GET', HOME), 429, 88)
        self.sim.control('POST', '/_sim/clock', {'advance_windows': 1})
        answer = self.sim.signed('GET', HOME)
        self.assertEqual(answer.status, 200)
        self.assertEqual(answer.header('x-rate-limit-remaining'), '14')


class ClockTest(SimTestCase):
    def test_a_stopped_clock_moves_only_when_told_and_a_reset_runs_it(self):
        now = self.sim.stop_clock()
        self.assertEqual(self.sim.control('GET', '/_sim/clock')['now'], now)
        self.assertEqual(served_time(self.sim.signed('GET', HOME)), int(now))
        moved = self.sim.control('POST', '/_sim/clock', {'advance': 100})
        self.assertEqual(moved['now'], now + 100)
        self.assertTrue(moved['stopped'])
        # The OAuth check keeps the moved time: a request signed 100 s later is in time.
        answer = self.sim.signed('GET', HOME, timestamp=str(int(now) + 100))
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual(served_time(answer), int(now) + 100)
        self.assertFalse(self.sim.control('POST', '/_sim/clock', {'stopped': False})['stopped'])
        self.sim.control('POST', '/_sim/reset')
        self.assertFalse(self.sim.control('GET', '/_sim/clock')['stopped'])

    def test_a_rate_window_ends_exactly_when_the_clock_passes_it(self):
        self.sim.stop_clock()
        self.sim.control('POST', '/_sim/settings', {'enforce_rate_limits': True})
        for _ in range(15):
            self.assertEqual(self.sim.signed('GET', HOME).status, 200)
        self.sim.control('POST', '/_sim/clock', {'advance': 899})
        self.assertError(self.sim.signed('GET', HOME, timestamp=str(int(
            self.sim.control('GET', '/_sim/clock')['now']))), 429, 88)
        self.sim.control('POST', '/_sim/clock', {'advance': 1})
        answer = self.sim.signed('GET', HOME, timestamp=str(int(
            self.sim.control('GET', '/_sim/clock')['now'])))
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual(answer.header('x-rate-limit-remaining'), '14')


if __name__ == '__main__':
    unittest.main()
