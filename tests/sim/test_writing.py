"""Posting, retweeting, following and unfollowing change the world; later reads show it."""

import unittest

from simclient import SimTestCase

EXTENDED = {'tweet_mode': 'extended', 'count': '200'}


class PostTest(SimTestCase):
    def post(self, text, user='ann', **extra):
        return self.sim.signed('POST', '/1.1/statuses/update.json',
                               form=dict(extra, status=text), user=user)

    def test_post_appears_in_timelines_and_state(self):
        answer = self.post('Hello & welcome, @bob! 👋')
        self.assertEqual(answer.status, 200, answer.body)
        tweet = answer.json()
        self.assertEqual(tweet['text'], 'Hello &amp; welcome, @bob! 👋')
        self.assertEqual(tweet['entities']['user_mentions'][0]['indices'], [21, 25])
        self.assertEqual(tweet['user']['screen_name'], 'ann')
        self.assertIn('Quillon', tweet['source'])
        for viewer in ('ann', 'bob'):
            home = self.sim.api('GET', 'statuses/home_timeline', EXTENDED, user=viewer)
            self.assertEqual(home[0]['id_str'], tweet['id_str'])
        mentions = self.sim.api('GET', 'statuses/mentions_timeline', EXTENDED, user='bob')
        self.assertEqual(mentions[0]['id_str'], tweet['id_str'])
        state = self.sim.control('GET', '/_sim/state')
        self.assertEqual(state['posted'][0]['text'], 'Hello & welcome, @bob! 👋')
        self.assertEqual(state['posted'][0]['id_str'], tweet['id_str'])
        self.sim.control('POST', '/_sim/reset')
        self.assertEqual(self.sim.control('GET', '/_sim/state')['posted'], [])

    def test_extended_mode_applies_to_the_answer(self):
        tweet = self.post('Extended answer', tweet_mode='extended').json()
        self.assertEqual(tweet['full_text'], 'Extended answer')

    def test_length_is_weighted_as_the_service_counted(self):
        link = 'https://example.com/' + 'x' * 80
        family = '\U0001f468\u200d\U0001f469\u200d\U0001f467\u200d\U0001f466'
        flag = '\U0001f1eb\U0001f1f7'
        keycap = '1\ufe0f\u20e3'
        cases = [('a' * 280, 200), ('a' * 281, 186), ('😀' * 140, 200), ('😀' * 141, 186),
                 ('é' * 280, 200), ('a' * 256 + ' ' + link, 200), ('a' * 257 + ' ' + link, 186),
                 ('e\u0301' * 279 + 'x', 200), ('e\u0301' * 281, 186),
                 ('漢' * 140, 200), ('漢' * 140 + 'a', 186),
                 (family * 140, 200), (family * 140 + 'a', 186),
                 (flag * 139 + 'ab', 200), (flag * 140 + 'a', 186),
                 (keycap * 140, 200), (keycap * 141, 186),
                 ('b' * 256 + ' example.com/x', 200), ('b' * 257 + ' example.com/x', 186)]
        for text, outcome in cases:
            with self.subTest(text=text[:10], length=len(text)):
                answer = self.post(text)
                if outcome == 200:
                    self.assertEqual(answer.status, 200, answer.body[:300])
                else:
                    self.assertError(answer, 403, 186)

    def test_duplicate_and_missing_status(self):
        self.assertEqual(self.post('Only once').status, 200)
        self.assertError(self.post('Only once'), 403, 187)
        self.assertEqual(self.post('Only once', user='bob').status, 200)
        answer = self.sim.signed('POST', '/1.1/statuses/update.json', form={'text': 'dummy'})
        self.assertError(answer, 403, 170)


class RetweetTest(SimTestCase):
    def original(self):
        tweets = self.sim.api('GET', 'statuses/user_timeline',
                              dict(screen_name='bob', **EXTENDED))
        return next(t for t in tweets if t['full_text'].startswith('Sunset'))

    def retweet(self, tweet_id, user='ann'):
        return self.sim.signed('POST', '/1.1/statuses/retweet/%s.json' % tweet_id,
                               form={'text': 'dummy'}, user=user)

    def test_retweet_once(self):
        original = self.original()
        answer = self.retweet(original['id_str'])
        self.assertEqual(answer.status, 200, answer.body)
        retweet = answer.json()
        self.assertEqual(retweet['retweeted_status']['id_str'], original['id_str'])
        self.assertEqual(retweet['user']['screen_name'], 'ann')
        self.assertTrue(retweet['retweeted'])
        self.assertEqual(retweet['retweet_count'], original['retweet_count'] + 1)
        home = self.sim.api('GET', 'statuses/home_timeline', EXTENDED)
        self.assertEqual(home[0]['id_str'], retweet['id_str'])
        self.assertTrue(home[0]['full_text'].startswith('RT @bob: Sunset'))
        self.assertError(self.retweet(original['id_str']), 403, 327)
        self.assertError(self.retweet(retweet['id_str']), 403, 327)
        self.assertEqual(self.retweet(original['id_str'], user='chloe').status, 200)
        state = self.sim.control('GET', '/_sim/state')
        self.assertEqual([(p['user'], p['retweet_of']) for p in state['posted']],
                         [('ann', original['id_str']), ('chloe', original['id_str'])])

    def test_unknown_tweet(self):
        self.assertError(self.retweet('1050000000000000000'), 404, 144)


class FollowTest(SimTestCase):
    def authors(self, user='ann'):
        home = self.sim.api('GET', 'statuses/home_timeline', EXTENDED, user=user)
        return {t['user']['screen_name'] for t in home}

    def unfollow(self, name, method):
        # Sent as the client does it: the user in the query, an empty form body.
        target, headers, _ = self.sim.sign(method, '/1.1/friendships/destroy.json',
                                           {'screen_name': name})
        headers['Content-Type'] = 'application/x-www-form-urlencoded'
        return self.sim.request(method, target + '&', b'', headers)

    def test_follow_and_unfollow_change_the_home_timeline(self):
        self.assertNotIn('frank', self.authors())
        answer = self.sim.signed('POST', '/1.1/friendships/create.json',
                                 {'screen_name': 'frank'}, form={'text': 'dummy'})
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual(answer.json()['screen_name'], 'frank')
        self.assertTrue(answer.json()['following'])
        self.assertIn('frank', self.authors())
        self.assertIn(['ann', 'frank'], self.sim.control('GET', '/_sim/state')['follows'])
        answer = self.unfollow('frank', 'POST')
        self.assertEqual(answer.status, 200, answer.body)
        self.assertFalse(answer.json()['following'])
        self.assertNotIn('frank', self.authors())

    def test_unfollow_by_delete_is_refused_as_the_service_did(self):
        self.assertError(self.unfollow('bob', 'DELETE'), 400, 86)
        self.assertIn(['ann', 'bob'], self.sim.control('GET', '/_sim/state')['follows'])

    def test_unfollow_shows_in_state_events(self):
        self.assertEqual(self.unfollow('bob', 'POST').status, 200)
        state = self.sim.control('GET', '/_sim/state')
        self.assertNotIn(['ann', 'bob'], state['follows'])
        self.assertEqual(state['follow_events'], [['unfollow', 'ann', 'bob']])

    def test_refusals(self):
        answer = self.sim.signed('POST', '/1.1/friendships/create.json', {'screen_name': 'ann'},
                                 form={'text': 'dummy'})
        self.assertError(answer, 403, 158)
        answer = self.sim.signed('POST', '/1.1/friendships/create.json',
                                 {'screen_name': 'nobody'}, form={'text': 'dummy'})
        self.assertEqual((answer.status, answer.json()['errors'][0]['code']), (404, 108))

    def test_following_a_protected_user_sends_a_request(self):
        follow = {'screen_name': 'eve'}
        answer = self.sim.signed('POST', '/1.1/friendships/create.json', follow,
                                 form={'text': 'dummy'})
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual((answer.json()['following'], answer.json()['follow_request_sent']),
                         (False, True))
        self.assertNotIn('status', answer.json())
        state = self.sim.control('GET', '/_sim/state')
        self.assertEqual(state['follow_requests'], [['ann', 'eve']])
        self.assertNotIn(['ann', 'eve'], state['follows'])
        shown = self.sim.api('GET', 'users/show', follow)
        self.assertTrue(shown['follow_request_sent'])
        again = self.sim.signed('POST', '/1.1/friendships/create.json', follow,
                                form={'text': 'dummy'})
        self.assertEqual((again.status, again.json()['errors'][0]['code']), (403, 160))
        self.assertEqual(self.unfollow('eve', 'POST').status, 200)
        self.assertEqual(self.sim.control('GET', '/_sim/state')['follow_requests'], [])

    def test_endpoints_called_with_another_method_are_refused_in_the_services_words(self):
        cases = [('GET', '/1.1/statuses/update.json', 'This method requires a POST.'),
                 ('PUT', '/1.1/friendships/create.json', 'This method requires a POST.'),
                 ('POST', '/1.1/statuses/home_timeline.json',
                  'This method requires a GET or HEAD.'),
                 ('DELETE', '/1.1/users/show.json', 'This method requires a GET or HEAD.')]
        for method, path, message in cases:
            with self.subTest(method + ' ' + path):
                answer = self.sim.signed(method, path, {'screen_name': 'bob'})
                self.assertEqual(answer.status, 400, answer.body)
                self.assertEqual(answer.json(), {'errors': [{'code': 86, 'message': message}]})
        self.assertEqual(self.sim.log()[-1]['auth']['checked'], False)
        head = self.sim.signed('HEAD', '/1.1/users/show.json', {'screen_name': 'bob'})
        self.assertEqual((head.status, head.body), (200, b''))


if __name__ == '__main__':
    unittest.main()
