"""Tweets that arrive while a client runs (a posted tweet, the live setting) and windows of
a chosen length."""

import time
import unittest

from simclient import SimTestCase

HOME = '/1.1/statuses/home_timeline.json'
EXTENDED = {'tweet_mode': 'extended', 'count': '200'}


class PostTest(SimTestCase):
    def post(self, body):
        return self.sim.control('POST', '/_sim/post', body)

    def test_posted_tweet_is_answered_as_rendered_and_reaches_the_timelines(self):
        tweet = self.post({'user': 'bob', 'text': 'Tea & biscuits, @ann?'})
        self.assertEqual(tweet['user']['screen_name'], 'bob')
        self.assertEqual(tweet['full_text'], 'Tea &amp; biscuits, @ann?')
        self.assertEqual(tweet['entities']['user_mentions'][0]['screen_name'], 'ann')
        self.assertIsNone(tweet['in_reply_to_status_id_str'])
        home = self.sim.api('GET', 'statuses/home_timeline', EXTENDED)
        self.assertEqual(home[0]['id_str'], tweet['id_str'])
        mentions = self.sim.api('GET', 'statuses/mentions_timeline', EXTENDED)
        self.assertEqual(mentions[0]['id_str'], tweet['id_str'])
        since = self.sim.api('GET', 'statuses/home_timeline',
                             dict(EXTENDED, since_id=home[1]['id_str']))
        self.assertEqual([t['id_str'] for t in since], [tweet['id_str']])

    def test_a_reply_names_the_tweet_it_answers(self):
        first = self.post({'user': 'ann', 'text': 'Anyone for the ferry?'})
        reply = self.post({'user': 'bob', 'text': '@ann me!', 'in_reply_to': first['id_str']})
        self.assertEqual(reply['in_reply_to_status_id_str'], first['id_str'])
        self.assertGreater(int(reply['id_str']), int(first['id_str']))

    def test_refusals(self):
        cases = [{'text': 'nobody'}, {'user': 'bob'}, {'user': 'nobody', 'text': 'x'},
                 {'user': 'bob', 'text': 'x', 'in_reply_to': '12345'}]
        for body in cases:
            with self.subTest(body):
                self.assertRaises(RuntimeError, self.post, body)


class LiveTest(SimTestCase):
    def tick(self):
        return self.sim.control('POST', '/_sim/live/tick')

    def test_other_users_post_and_every_third_mentions_the_signed_in_accounts(self):
        self.sim.api('GET', 'statuses/home_timeline', {'count': '1'})  # ann signs in
        ids = [self.tick()['id_str'] for _ in range(6)]
        home = self.sim.api('GET', 'statuses/home_timeline', EXTENDED)
        self.assertEqual([t['id_str'] for t in home[:6]], list(reversed(ids)))
        authors = {t['user']['screen_name'] for t in home[:6]}
        self.assertNotIn('ann', authors)
        mentions = self.sim.api('GET', 'statuses/mentions_timeline', EXTENDED)
        mentioned = [t['id_str'] for t in mentions if t['id_str'] in ids]
        self.assertEqual(mentioned, [ids[5], ids[2]])
        texts = {t['full_text'] for t in home[:6]}
        self.assertEqual(len(texts), 6, 'no two live tweets read the same')

    def test_the_setting_posts_when_its_time_has_passed_on_the_services_clock(self):
        self.sim.api('GET', 'statuses/home_timeline', {'count': '1'})
        self.sim.control('POST', '/_sim/settings', {'live': 3600})
        before = len(self.sim.control('GET', '/_sim/state')['posted'])
        self.sim.control('POST', '/_sim/clock', {'skew': 3601})
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if len(self.sim.control('GET', '/_sim/state')['posted']) > before:
                break
            time.sleep(0.05)
        posted = self.sim.control('GET', '/_sim/state')['posted']
        self.assertEqual(len(posted), before + 1)
        self.sim.control('POST', '/_sim/reset')
        self.assertEqual(self.sim.control('GET', '/_sim/settings')['live'], 0)


class LiveStartTest(SimTestCase):
    sim_args = ('--live', '20', '--rate-limit-window', '60', '--enforce-rate-limits')

    def test_start_options_are_the_settings_a_reset_returns_to(self):
        self.sim.control('POST', '/_sim/settings', {'live': 0, 'rate_limit_window': 900})
        self.sim.control('POST', '/_sim/reset')
        settings = self.sim.control('GET', '/_sim/settings')
        self.assertEqual(settings['live'], 20)
        self.assertEqual(settings['rate_limit_window'], 60)
        self.assertIs(settings['enforce_rate_limits'], True)


class WindowLengthTest(SimTestCase):
    def test_windows_last_as_the_setting_says_and_the_reset_tells_when(self):
        self.sim.control('POST', '/_sim/settings',
                         {'rate_limit_window': 3600, 'enforce_rate_limits': True})
        first = self.sim.signed('GET', HOME)
        now = self.sim.control('GET', '/_sim/clock')['now']
        reset = int(first.header('x-rate-limit-reset'))
        self.assertAlmostEqual(reset, now + 3600, delta=2)
        for _ in range(14):
            self.assertEqual(self.sim.signed('GET', HOME).status, 200)
        refused = self.sim.signed('GET', HOME)
        self.assertEqual(refused.status, 429)
        self.assertEqual(refused.header('x-rate-limit-reset'), str(reset))
        self.sim.control('POST', '/_sim/clock', {'advance_windows': 3500})
        self.assertEqual(self.sim.signed('GET', HOME).status, 429)
        self.sim.control('POST', '/_sim/clock', {'advance_windows': 100})
        again = self.sim.signed('GET', HOME)
        self.assertEqual(again.status, 200)
        self.assertEqual(again.header('x-rate-limit-remaining'), '14')
        # Daily windows keep their own length.
        post = self.sim.signed('POST', '/1.1/statuses/update.json', form={'status': 'daily'})
        self.assertEqual(post.status, 200)


if __name__ == '__main__':
    unittest.main()
