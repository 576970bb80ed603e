"""Acting on one tweet: showing it, liking and unliking, undoing a retweet, deleting, and
replies with the names the service puts in front."""

import unittest

from simclient import SimTestCase

EXTENDED = {'tweet_mode': 'extended', 'count': '200'}


class TweetActionTest(SimTestCase):
    def timeline(self, screen_name, user='ann'):
        return self.sim.api('GET', 'statuses/user_timeline',
                            dict(screen_name=screen_name, **EXTENDED), user=user)

    def find(self, screen_name, start, user='ann'):
        return next(t for t in self.timeline(screen_name, user)
                    if t['full_text'].startswith(start))

    def show(self, tweet_id, user='ann', **query):
        return self.sim.signed('GET', '/1.1/statuses/show/%s.json' % tweet_id,
                               dict(query, tweet_mode='extended'), user=user)

    def write(self, path, user='ann', **query):
        return self.sim.signed('POST', '/1.1/%s.json' % path, query, form={'text': 'dummy'},
                               user=user)

    def like(self, tweet_id, user='ann'):
        return self.write('favorites/create', user, id=tweet_id)

    def unlike(self, tweet_id, user='ann'):
        return self.write('favorites/destroy', user, id=tweet_id)

    def retweet(self, tweet_id, user='ann'):
        return self.write('statuses/retweet/%s' % tweet_id, user)

    def unretweet(self, tweet_id, user='ann'):
        return self.write('statuses/unretweet/%s' % tweet_id, user)

    def destroy(self, tweet_id, user='ann'):
        return self.write('statuses/destroy/%s' % tweet_id, user)

    def state(self):
        return self.sim.control('GET', '/_sim/state')


class LikeTest(TweetActionTest):
    def test_like_then_unlike_with_the_counts_and_the_idempotent_refusals(self):
        sunset = self.find('bob', 'Sunset')
        self.assertFalse(sunset['favorited'])
        self.assertEqual(sunset['favorite_count'], 10)
        answer = self.like(sunset['id_str'])
        self.assertEqual(answer.status, 200, answer.body)
        self.assertTrue(answer.json()['favorited'])
        self.assertEqual(answer.json()['favorite_count'], 11)
        shown = self.find('bob', 'Sunset')
        self.assertTrue(shown['favorited'])
        self.assertEqual(shown['favorite_count'], 11)
        # Others see the count, not ann's like.
        for_bob = self.find('bob', 'Sunset', user='bob')
        self.assertFalse(for_bob['favorited'])
        self.assertEqual(for_bob['favorite_count'], 11)
        self.assertEqual(self.state()['likes'], [['ann', sunset['id_str']]])
        self.assertError(self.like(sunset['id_str']), 403, 139)

        answer = self.unlike(sunset['id_str'])
        self.assertEqual(answer.status, 200, answer.body)
        self.assertFalse(answer.json()['favorited'])
        self.assertEqual(answer.json()['favorite_count'], 10)
        self.assertError(self.unlike(sunset['id_str']), 404, 144)
        self.assertEqual(self.state()['likes'], [])

    def test_a_like_of_a_retweet_likes_the_original(self):
        retweet = next(t for t in self.sim.api('GET', 'statuses/home_timeline', EXTENDED)
                       if 'retweeted_status' in t)
        answer = self.like(retweet['id_str'])
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual(answer.json()['id_str'], retweet['retweeted_status']['id_str'])
        again = next(t for t in self.sim.api('GET', 'statuses/home_timeline', EXTENDED)
                     if t['id_str'] == retweet['id_str'])
        self.assertTrue(again['favorited'])
        self.assertTrue(again['retweeted_status']['favorited'])

    def test_unknown_deleted_and_hidden_tweets_are_not_found(self):
        # Unknown, deleted, and eve's (protected, not followed by ann).
        for tweet_id in ('1', '1049919961297977848', '1049992942187577368'):
            with self.subTest(tweet_id):
                self.assertError(self.like(tweet_id), 404, 144)
                self.assertError(self.unlike(tweet_id), 404, 144)
        answer = self.sim.signed('GET', '/1.1/favorites/create.json', {'id': '1'})
        self.assertEqual(answer.status, 400)


class UnretweetTest(TweetActionTest):
    def test_undo_by_the_tweets_id_or_the_retweets_and_retweet_again(self):
        sunset = self.find('bob', 'Sunset')
        for named_by in ('original', 'retweet'):
            with self.subTest(named_by):
                retweet = self.retweet(sunset['id_str']).json()
                self.assertEqual(self.find('bob', 'Sunset')['retweet_count'],
                                 sunset['retweet_count'] + 1)
                target = sunset['id_str'] if named_by == 'original' else retweet['id_str']
                answer = self.unretweet(target)
                self.assertEqual(answer.status, 200, answer.body)
                self.assertEqual(answer.json()['id_str'], sunset['id_str'])
                self.assertFalse(answer.json()['retweeted'])
                self.assertEqual(answer.json()['retweet_count'], sunset['retweet_count'])
                home = self.sim.api('GET', 'statuses/home_timeline', EXTENDED)
                self.assertNotIn(retweet['id_str'], [t['id_str'] for t in home])
                self.assertIn(retweet['id_str'], self.state()['destroyed'])

    def test_undo_without_a_retweet_answers_the_tweet_and_unknown_is_not_found(self):
        sunset = self.find('bob', 'Sunset')
        answer = self.unretweet(sunset['id_str'])
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual(answer.json()['retweet_count'], sunset['retweet_count'])
        self.assertError(self.unretweet('1'), 404, 144)


class DestroyTest(TweetActionTest):
    def test_own_tweet_goes_and_a_second_delete_finds_nothing(self):
        own = self.find('ann', 'Fish')
        answer = self.destroy(own['id_str'])
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual(answer.json()['id_str'], own['id_str'])
        self.assertNotIn(own['id_str'], [t['id_str'] for t in self.timeline('ann')])
        self.assertError(self.show(own['id_str']), 404, 144)
        self.assertError(self.destroy(own['id_str']), 404, 144)
        self.assertEqual(self.state()['destroyed'], [own['id_str']])

    def test_another_users_tweet_is_refused(self):
        sunset = self.find('bob', 'Sunset')
        self.assertError(self.destroy(sunset['id_str']), 403, 183)
        self.assertEqual(self.show(sunset['id_str']).status, 200)

    def test_deleting_an_own_retweet_undoes_it(self):
        sunset = self.find('bob', 'Sunset')
        retweet = self.retweet(sunset['id_str']).json()
        self.assertEqual(self.destroy(retweet['id_str']).status, 200)
        self.assertFalse(self.find('bob', 'Sunset')['retweeted'])


class ShowTest(TweetActionTest):
    def test_both_forms_and_the_readers_own_retweet(self):
        sunset = self.find('bob', 'Sunset')
        by_path = self.show(sunset['id_str']).json()
        by_query = self.sim.api('GET', 'statuses/show',
                                {'id': sunset['id_str'], 'tweet_mode': 'extended'})
        self.assertEqual(by_path, by_query)
        self.assertNotIn('current_user_retweet', by_path)
        retweet = self.retweet(sunset['id_str']).json()
        mine = self.show(sunset['id_str'], include_my_retweet='1').json()
        self.assertEqual(mine['current_user_retweet'],
                         {'id': retweet['id'], 'id_str': retweet['id_str']})
        self.assertNotIn('current_user_retweet', self.show(sunset['id_str']).json())
        # Another reader has no retweet of it.
        self.assertNotIn('current_user_retweet',
                         self.show(sunset['id_str'], user='bob', include_my_retweet='1').json())

    def test_threads_walk_up_to_their_start_or_to_a_deleted_tweet(self):
        def walk(start):
            chain = []
            tweet = self.find('ivo', start) if start.startswith('@hana') else \
                self.find('hana', start)
            while True:
                chain.append(tweet['full_text'])
                parent = tweet['in_reply_to_status_id_str']
                if parent is None:
                    return chain, None
                answer = self.show(parent)
                if answer.status != 200:
                    return chain, answer
                tweet = answer.json()

        chain, end = walk('@hana See you at the boathouse')
        self.assertEqual(len(chain), 4)
        self.assertTrue(chain[-1].startswith('Kayak trip'))
        self.assertIsNone(end)
        chain, end = walk('@ivo Glad it turned up')
        self.assertEqual(len(chain), 3)
        self.assertError(end, 404, 144)


class ReplyTest(TweetActionTest):
    def reply(self, text, to, user='ann', **extra):
        form = dict(extra, status=text, in_reply_to_status_id=to, tweet_mode='extended')
        return self.sim.signed('POST', '/1.1/statuses/update.json', form=form, user=user)

    def test_auto_populated_names_lead_the_text_and_the_display_range_skips_them(self):
        a2 = self.find('ivo', '@hana Count me in')
        cafe = self.find('chloe', '@ann are you coming')
        cases = [
            # (answered, typed, user, expected text): the author, then the names mentioned,
            # each once; the replier and names typed in front are left out.
            (a2, 'Sounds fun', 'ann', '@ivo @hana Sounds fun'),
            (a2, '@hana Sounds fun too', 'ann', '@ivo @hana Sounds fun too'),
            (cafe, 'Sure', 'ann', '@chloe Sure'),
            (cafe, 'Me too', 'bob', '@chloe @ann Me too'),
        ]
        for answered, typed, user, expected in cases:
            with self.subTest(typed=typed, user=user):
                answer = self.reply(typed, answered['id_str'], user,
                                    auto_populate_reply_metadata='true')
                self.assertEqual(answer.status, 200, answer.body)
                tweet = answer.json()
                self.assertEqual(tweet['full_text'], expected)
                self.assertEqual(tweet['in_reply_to_status_id_str'], answered['id_str'])
                self.assertEqual(tweet['in_reply_to_screen_name'],
                                 answered['user']['screen_name'])
                start = len(expected) - len(typed)
                self.assertEqual(tweet['display_text_range'], [start, len(expected)])

    def test_without_auto_population_the_text_stays_and_must_name_the_author(self):
        a1 = self.find('hana', 'Kayak trip')
        plain = self.reply('Nice idea', a1['id_str']).json()
        self.assertEqual(plain['full_text'], 'Nice idea')
        self.assertIsNone(plain['in_reply_to_status_id_str'])
        named = self.reply('@hana Nice idea', a1['id_str']).json()
        self.assertEqual(named['in_reply_to_status_id_str'], a1['id_str'])
        self.assertEqual(named['display_text_range'], [0, len('@hana Nice idea')])

    def test_a_reply_to_a_deleted_or_unknown_tweet_is_refused(self):
        b2 = self.find('hana', '@ivo A blue paddle')
        deleted = str(b2['in_reply_to_status_id'])
        for target in (deleted, '1'):
            with self.subTest(target):
                self.assertError(self.reply('Where was it?', target,
                                            auto_populate_reply_metadata='true'), 403, 385)
        self.assertEqual(self.state()['posted'], [])


if __name__ == '__main__':
    unittest.main()
