"""OAuth 1.0a checks, judged with requests that oauthlib's own client signed."""

import email.utils
import re
import time
import unittest

from simclient import SimTestCase

HOME = '/1.1/statuses/home_timeline.json'


def replace_param(header, name, new_value):
    return re.sub(r'%s="[^"]*"' % name, '%s="%s"' % (name, new_value), header)


def flip(text, position=-4):
    """The same text with one character changed."""
    swapped = 'B' if text[position] != 'B' else 'C'
    return text[:position] + swapped + text[position + 1:]


class SignatureTest(SimTestCase):
    def test_request_signed_by_oauthlib_is_accepted_and_logged(self):
        answer = self.sim.signed('GET', HOME, {'count': '5', 'tweet_mode': 'extended'})
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual(len(answer.json()), 5)
        entry = self.sim.log()[-1]
        self.assertEqual((entry['method'], entry['path']), ('GET', HOME))
        self.assertEqual(entry['query'], 'count=5&tweet_mode=extended')
        self.assertTrue(entry['auth']['ok'])
        self.assertEqual(entry['status'], 200)
        self.assertTrue(entry['tls'])
        authorization = dict((k.lower(), v) for k, v in entry['headers'])['authorization']
        self.assertTrue(authorization.startswith('OAuth '))
        self.assertIn('oauth_token="%s"' % self.sim.token('ann')['token'], authorization)

    def test_one_changed_byte_is_refused(self):
        form = {'status': 'A tweet that must arrive unchanged'}
        cases = {
            'signature': lambda t, h, b: (t, dict(h, Authorization=replace_param(
                h['Authorization'], 'oauth_signature',
                flip(re.search(r'oauth_signature="([^"]*)"', h['Authorization']).group(1),
                     2))), b),
            'query value': lambda t, h, b: (t.replace('count=20', 'count=21'), h, b),
            'path': lambda t, h, b: (t.replace('home_timeline', 'mentions_timeline'), h, b),
            'nonce': lambda t, h, b: (t, dict(h, Authorization=replace_param(
                h['Authorization'], 'oauth_nonce', '1234567890abcdef')), b),
        }
        for name, change in cases.items():
            with self.subTest(name):
                target, headers, body = self.sim.sign('GET', HOME, {'count': '20'})
                target, headers, body = change(target, headers, body)
                answer = self.sim.request('GET', target, body, headers)
                self.assertError(answer, 401, 32)
                self.assertEqual(self.sim.log()[-1]['auth']['reason'], 'signature mismatch')
        with self.subTest('form body'):
            target, headers, body = self.sim.sign('POST', '/1.1/statuses/update.json', form=form)
            answer = self.sim.request('POST', target, body.replace('arrive', 'arrivE'), headers)
            self.assertError(answer, 401, 32)
            self.assertEqual(self.sim.control('GET', '/_sim/state')['posted'], [])

    def test_credentials_are_checked(self):
        now = int(self.sim.stop_clock())
        ann = self.sim.token('ann')
        other_app = self.sim.token('ann', app=1)
        cases = [
            ('unknown consumer key', dict(client_key='A' * 19), 401, 32),
            ('unknown token', dict(resource_owner_key='2244994945-nope'), 401, 89),
            ('revoked token', dict(resource_owner_key=self.sim.token('frank')['token'],
                                   resource_owner_secret=self.sim.token('frank')['secret']),
             401, 89),
            ("token of another application", dict(resource_owner_key=other_app['token'],
                                                  resource_owner_secret=other_app['secret']),
             401, 89),
            ('wrong token secret', dict(resource_owner_key=ann['token'],
                                        resource_owner_secret='x' * 45), 401, 32),
            ('HMAC-SHA256', dict(signature_method='HMAC-SHA256'), 401, 32),
            ('timestamp 301 s ahead', dict(timestamp=str(now + 301)), 401, 135),
            ('timestamp 301 s behind', dict(timestamp=str(now - 301)), 401, 135),
        ]
        for name, extra, status, code in cases:
            with self.subTest(name):
                if 'client_key' in extra:
                    target, headers, body = self.sim.sign('GET', HOME)
                    headers['Authorization'] = replace_param(
                        headers['Authorization'], 'oauth_consumer_key', extra['client_key'])
                    answer = self.sim.request('GET', target, body, headers)
                else:
                    answer = self.sim.signed('GET', HOME, **extra)
                self.assertError(answer, status, code)

    def test_timestamp_inside_the_window_is_accepted(self):
        now = int(self.sim.stop_clock())
        for offset in (-300, 300):
            answer = self.sim.signed('GET', HOME, timestamp=str(now + offset))
            self.assertEqual(answer.status, 200, answer.body)

    def test_request_without_authorization_is_bad_authentication_data(self):
        self.assertError(self.sim.request('GET', HOME), 400, 215)

    def test_api_request_without_a_token_is_bad_authentication_data(self):
        answer = self.sim.signed('GET', HOME, user=None)
        self.assertError(answer, 400, 215)
        self.assertEqual(self.sim.log()[-1]['auth']['reason'], 'no oauth_token')

    def test_nonce_is_good_for_one_request(self):
        target, headers, body = self.sim.sign('GET', HOME)
        self.assertEqual(self.sim.request('GET', target, body, headers).status, 200)
        self.assertError(self.sim.request('GET', target, body, headers), 401, 32)
        self.assertEqual(self.sim.log()[-1]['auth']['reason'], 'nonce used before')
        self.sim.control('POST', '/_sim/settings', {'nonce_check': False})
        self.assertEqual(self.sim.request('GET', target, body, headers).status, 200)

    def test_query_parameters_repeated_in_the_header_are_signed_once(self):
        # Some clients list the query's parameters in the Authorization header as well.
        target, headers, body = self.sim.sign('GET', HOME, {'count': '3'})
        headers['Authorization'] += ',count="3",include_entities="true"'
        answer = self.sim.request('GET', target, body, headers)
        self.assertEqual(answer.status, 200, answer.body)

    def test_signed_form_body_is_accepted(self):
        posted = self.sim.api('POST', 'statuses/update', form={'status': 'Grüße & <tags> 😀'})
        self.assertEqual(posted['text'], 'Grüße &amp; &lt;tags&gt; 😀')

    def test_api_over_plain_http_is_refused(self):
        target, headers, body = self.sim.sign('GET', HOME)
        answer = self.sim.request('GET', target, body, headers, tls=False)
        self.assertError(answer, 403, 92)


class SkewedClockTest(SimTestCase):
    sim_args = ('--skew', '3600')

    def test_date_header_and_timestamp_check_follow_the_service_clock(self):
        machine = time.time()
        now = self.sim.stop_clock()
        # Started an hour ahead of the machine's clock (the moments between the two readings
        # apart).
        self.assertGreaterEqual(now - machine, 3600)
        answer = self.sim.signed('GET', HOME, timestamp=str(int(now) - 3600))
        self.assertError(answer, 401, 135)
        self.assertIsNone(next((k for k, _ in answer.headers if k == 'Date'), None))
        served = email.utils.parsedate_to_datetime(answer.header('date')).timestamp()
        self.assertEqual(served, int(now))
        answer = self.sim.signed('GET', HOME, timestamp=str(int(now)))
        self.assertEqual(answer.status, 200, answer.body)

    def test_clock_can_be_set_while_running(self):
        self.sim.control('POST', '/_sim/clock', {'skew': 0})
        self.assertEqual(self.sim.signed('GET', HOME).status, 200)


if __name__ == '__main__':
    unittest.main()
