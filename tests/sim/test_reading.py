"""Timelines, search and users: response shapes, paging with max_id, entities and texts."""

import json
import re
import time
import unittest

from simclient import DEMO_WORLD, TEST_WORLD, SimTestCase

EXTENDED = {'tweet_mode': 'extended'}
DATE_RE = re.compile(r'^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|'
                     r'Nov|Dec) \d\d \d\d:\d\d:\d\d \+0000 \d{4}$')


def big_world(tweets=0, users=0):
    """The test world with extra tweets by ann and extra users named like "crowd07"."""
    with open(TEST_WORLD, encoding='utf-8') as f:
        world = json.load(f)
    for n in range(users):
        world['users'].append({'id': 900000 + n, 'screen_name': 'crowd%02d' % n,
                               'name': 'Crowd Member %d' % n, 'password': 'x'})
    for n in range(tweets):
        world['tweets'].append({'user': 'ann', 'text': 'Extra note %d' % n,
                                'created_at': '2019-01-01T00:%02d:%02dZ' % (n // 60, n % 60)})
    return world


class PagingTest(SimTestCase):
    def walk(self, endpoint, query, count, user='ann', key=None):
        """Every page until one comes back short; each page's max_id is the last id_str."""
        pages, max_id = [], None
        for _ in range(50):
            params = dict(query, count=str(count), **EXTENDED)
            if max_id:
                params['max_id'] = max_id
            answer = self.sim.api('GET', endpoint, params, user=user)
            page = answer[key] if key else answer
            pages.append(page)
            if len(page) < count:
                return pages
            max_id = page[-1]['id_str']
        self.fail('paging did not end')

    def test_max_id_is_inclusive_and_pages_cover_the_timeline(self):
        cases = [('statuses/home_timeline', {}, None),
                 ('statuses/user_timeline', {'screen_name': 'bob'}, None),
                 ('search/tweets', {'q': 'harbour'}, 'statuses')]
        for endpoint, query, key in cases:
            with self.subTest(endpoint):
                whole = self.sim.api('GET', endpoint, dict(query, count='100', **EXTENDED))
                whole = whole[key] if key else whole
                pages = self.walk(endpoint, query, 4, key=key)
                for earlier, later in zip(pages, pages[1:]):
                    self.assertEqual(later[0]['id_str'], earlier[-1]['id_str'])
                seen = [t['id_str'] for t in pages[0]]
                for page in pages[1:]:
                    seen += [t['id_str'] for t in page[1:]]
                # The walk ends at the first short page; timelines run on past their holes.
                self.assertEqual(seen, [t['id_str'] for t in whole][:len(seen)])
                self.assertGreater(len(seen), 8)
                ids = [t['id'] for t in whole]
                self.assertEqual(ids, sorted(ids, reverse=True))

    def test_counts_are_capped_and_defaulted_as_the_service_did(self):
        self.sim.control('POST', '/_sim/reset', {'world_data': big_world(tweets=260, users=30)})
        cases = [('statuses/home_timeline', {}, None, 200, 20),
                 ('statuses/user_timeline', {'screen_name': 'ann'}, None, 200, 20),
                 ('search/tweets', {'q': 'note'}, 'statuses', 100, 15),
                 ('users/search', {'q': 'crowd'}, None, 20, 20)]
        for endpoint, query, key, cap, default in cases:
            with self.subTest(endpoint):
                capped = self.sim.api('GET', endpoint, dict(query, count='500'))
                plain = self.sim.api('GET', endpoint, query)
                self.assertEqual(len(capped[key] if key else capped), cap)
                self.assertEqual(len(plain[key] if key else plain), default)

    def test_user_search_pages_by_page_number(self):
        self.sim.control('POST', '/_sim/reset', {'world_data': big_world(users=30)})
        names = []
        for page in (1, 2, 3):
            found = self.sim.api('GET', 'users/search', {'q': 'crowd', 'count': '12',
                                                         'page': str(page)})
            names.append([u['screen_name'] for u in found])
        self.assertEqual([len(n) for n in names], [12, 12, 6])
        everyone = names[0] + names[1] + names[2]
        self.assertEqual(sorted(everyone), ['crowd%02d' % n for n in range(30)])

    def test_count_applies_before_hidden_tweets_are_taken_out(self):
        # Below "Note number 1" ann's home holds five deleted tweets and a retweet of a
        # suspended user's tweet, then three older notes.
        note1 = '1049935060792377345'
        below_hole = '1045598989317177846'

        def home(max_id, count):
            return [t['id_str'] for t in self.sim.api(
                'GET', 'statuses/home_timeline', {'max_id': max_id, 'count': str(count)})]

        self.assertEqual(home(note1, 5), [note1])  # short
        self.assertEqual(home(str(int(note1) - 1), 5), [])  # empty, in the middle
        self.assertEqual(home(str(int(note1) - 1), 7)[0], below_hole)
        whole = [t['id_str'] for t in self.sim.api('GET', 'statuses/home_timeline',
                                                    {'count': '200'})]
        self.assertEqual(whole[-4:], [note1, below_hole, '1045236601451577845',
                                      '1044874213585977844'])
        bob = self.sim.api('GET', 'statuses/user_timeline',
                           {'screen_name': 'bob', 'max_id': '1049940093957177347', 'count': '3'})
        self.assertEqual([t['id_str'] for t in bob], ['1049940093957177347'])

    def test_timelines_reach_back_800_and_3200_tweets(self):
        self.sim.control('POST', '/_sim/reset', {'world_data': big_world(tweets=3300)})
        for endpoint, reach in (('statuses/home_timeline', 800),
                                ('statuses/user_timeline', 3200)):
            with self.subTest(endpoint):
                seen, max_id = 0, None
                while True:
                    query = {'count': '200', 'trim_user': 'true'}
                    if max_id:
                        query['max_id'] = max_id
                    page = self.sim.api('GET', endpoint, query)
                    if not page:
                        break
                    seen += len(page)
                    max_id = str(page[-1]['id'] - 1)
                self.assertEqual(seen, reach)

    def test_since_id_excludes_and_max_id_includes(self):
        whole = self.sim.api('GET', 'statuses/home_timeline', {'count': '10'})
        middle = whole[5]['id_str']
        newer = self.sim.api('GET', 'statuses/home_timeline', {'since_id': middle})
        older = self.sim.api('GET', 'statuses/home_timeline', {'max_id': middle, 'count': '3'})
        self.assertEqual([t['id_str'] for t in newer], [t['id_str'] for t in whole[:5]])
        self.assertEqual([t['id_str'] for t in older], [t['id_str'] for t in whole[5:8]])


class EntityChecks:
    def check_entities(self, tweet):
        text = tweet['full_text']
        entities = tweet['entities']
        expected = [(e, '@' + e['screen_name']) for e in entities['user_mentions']]
        expected += [(e, '#' + e['text']) for e in entities['hashtags']]
        expected += [(e, '$' + e['text']) for e in entities['symbols']]
        expected += [(e, e['url']) for e in entities['urls'] + entities.get('media', [])]
        for entity, shown in expected:
            start, end = entity['indices']
            self.assertEqual(text[start:end].lower(), shown.lower(), tweet['id_str'])
        for entity in entities['urls']:
            self.assertRegex(entity['url'], r'^https://t\.co/[A-Za-z0-9]{10}$')
            self.assertTrue(entity['expanded_url'].startswith('http'))


class TweetShapeTest(SimTestCase, EntityChecks):
    def home(self, user='ann', **query):
        return self.sim.api('GET', 'statuses/home_timeline', dict(query, count='200'), user=user)

    def find(self, tweets, fragment):
        for tweet in tweets:
            base = tweet.get('retweeted_status', tweet)
            if fragment in base.get('full_text', base.get('text', '')):
                return tweet
        self.fail('no tweet with %r' % fragment)

    def test_ids_dates_and_fields(self):
        for tweet in self.home(**EXTENDED):
            self.assertGreater(tweet['id'], 2 ** 53)
            self.assertEqual(str(tweet['id']), tweet['id_str'])
            self.assertRegex(tweet['created_at'], DATE_RE)
            self.assertEqual(str(tweet['user']['id']), tweet['user']['id_str'])
            for name in ('full_text', 'display_text_range', 'entities', 'retweeted', 'user'):
                self.assertIn(name, tweet)
        bob = self.sim.api('GET', 'users/show', {'screen_name': 'bob'})
        self.assertEqual(bob['id'], 1234567890123456789)
        self.assertEqual(bob['id_str'], '1234567890123456789')

    def test_json_is_ascii_with_escaped_slashes_as_sent(self):
        answer = self.sim.signed('GET', '/1.1/users/show.json', {'screen_name': 'ann'})
        raw = answer.body.decode('ascii')
        self.assertIn('"name":"Ann \\u00d8deg\\u00e5rd \\ud83c\\udf32"', raw)
        self.assertIn('https:\\/\\/t.co\\/', raw)
        self.assertEqual(answer.header('content-type'), 'application/json;charset=utf-8')

    def test_texts_are_escaped_and_indices_count_code_points_of_the_escaped_text(self):
        tweets = self.home(**EXTENDED)
        amp = self.find(tweets, 'Fish')
        self.assertEqual(amp['full_text'], 'Fish &amp; chips &lt;3 &gt; pizza, says @bob')
        self.assertEqual(amp['entities']['user_mentions'][0]['indices'], [40, 44])
        emoji = self.find(tweets, 'emoji')
        self.assertEqual(emoji['entities']['user_mentions'][0]['indices'], [32, 36])
        self.assertEqual(emoji['entities']['hashtags'], [{'text': 'tést', 'indices': [65, 70]}])
        for tweet in tweets:
            for base in (tweet, tweet.get('retweeted_status')):
                if base is not None:
                    self.check_entities(base)

    def test_links_are_wrapped_with_display_and_expanded_addresses(self):
        link = self.find(self.home(**EXTENDED), 'Read this')['retweeted_status']
        url = link['entities']['urls'][0]
        self.assertEqual(url['expanded_url'],
                         'https://example.com/articles/2018/10/a-very-long-article-name?ref=quillon')
        self.assertEqual(url['display_url'], 'example.com/articles/2018\u2026')
        self.assertEqual(link['full_text'], 'Read this: %s and tell me what you think' % url['url'])

    def test_media_entities(self):
        tweets = self.home(**EXTENDED)
        photo = self.find(tweets, 'Sunset')
        self.assertEqual(photo['display_text_range'], [0, 21])
        self.assertEqual(photo['entities']['media'][0]['indices'], [22, 45])
        multi = self.find(tweets, 'Trip video')
        media = multi['extended_entities']['media']
        self.assertEqual([m['type'] for m in media], ['video', 'photo', 'photo'])
        self.assertEqual(len(multi['entities']['media']), 1)
        self.assertEqual(multi['entities']['media'][0]['type'], 'photo')
        self.assertEqual(multi['entities']['media'][0]['media_url'], media[0]['media_url'])
        self.assertIn('video_info', media[0])
        self.assertEqual(media[0]['video_info']['duration_millis'], 15000)
        for item in media:
            self.assertTrue(item['media_url'].startswith('http://127.0.0.1:%d/' % self.sim.port))
            self.assertEqual(item['media_url_https'],
                             'https' + item['media_url'][len('http'):])
        gif = self.find(tweets, 'dance')
        self.assertEqual(gif['extended_entities']['media'][0]['type'], 'animated_gif')

    def test_compat_mode_gives_text_and_cuts_long_tweets(self):
        tweets = self.home()
        long_one = self.find(tweets, 'long tweet')
        self.assertNotIn('full_text', long_one)
        self.assertTrue(long_one['truncated'])
        self.assertLessEqual(len(long_one['text']), 140)
        self.assertIn('\u2026 https://t.co/', long_one['text'])
        self.assertNotIn('display_text_range', long_one)
        extended = self.find(self.home(**EXTENDED), 'long tweet')
        self.assertFalse(extended['truncated'])
        self.assertTrue(extended['full_text'].endswith('sadly'))

    def test_retweets_are_own_entries_with_the_original_inside(self):
        ann_view = self.find(self.home(**EXTENDED), 'Read this')
        self.assertEqual(ann_view['user']['screen_name'], 'ann')
        original = ann_view['retweeted_status']
        self.assertEqual(original['user']['screen_name'], 'bob')
        self.assertTrue(ann_view['full_text'].startswith('RT @bob: Read this'))
        self.assertNotEqual(ann_view['id_str'], original['id_str'])
        self.assertTrue(ann_view['retweeted'])
        self.assertTrue(original['retweeted'])
        bob_view = self.find(self.home(user='bob', **EXTENDED), 'Read this')
        self.assertFalse(bob_view['retweeted'])

    def test_following_is_seen_from_the_signed_in_user(self):
        cases = [('ann', 'bob', True), ('ann', 'frank', False), ('ann', 'ann', False),
                 ('bob', 'ann', True), ('bob', 'chloe', False)]
        for viewer, shown, following in cases:
            with self.subTest(viewer=viewer, shown=shown):
                user = self.sim.api('GET', 'users/show', {'screen_name': shown}, user=viewer)
                self.assertIs(user['following'], following)

    def test_include_entities_false_leaves_them_out(self):
        for tweet in self.home(include_entities='false'):
            self.assertNotIn('entities', tweet)


class DemoWorldTest(SimTestCase, EntityChecks):
    def test_every_demo_timeline_renders_consistent_entities(self):
        self.sim.control('POST', '/_sim/reset', {'world': DEMO_WORLD})
        self.sim.state = self.sim.control('GET', '/_sim/state')  # the demo world's tokens
        seen = set()
        for token in self.sim.state['tokens']:
            for endpoint in ('statuses/home_timeline', 'statuses/mentions_timeline',
                             'statuses/user_timeline'):
                for tweet in self.sim.api('GET', endpoint, dict(EXTENDED, count='200'),
                                          user=token['user']):
                    seen.add(tweet['id'])
                    for base in (tweet, tweet.get('retweeted_status')):
                        if base is not None:
                            self.check_entities(base)
        self.assertGreater(len(seen), 250)


class TimelineContentTest(SimTestCase):
    def texts(self, tweets):
        return [t.get('full_text', '') for t in tweets]

    def test_home_holds_own_and_followed_users_tweets(self):
        tweets = self.sim.api('GET', 'statuses/home_timeline', dict(count='200', **EXTENDED))
        authors = {t['user']['screen_name'] for t in tweets}
        self.assertEqual(authors, {'ann', 'bob', 'chloe'})

    def test_mentions_hold_visible_tweets_naming_the_user(self):
        tweets = self.sim.api('GET', 'statuses/mentions_timeline', dict(count='200', **EXTENDED))
        self.assertEqual([t['user']['screen_name'] for t in tweets], ['frank', 'bob', 'chloe'])
        for tweet in tweets:
            self.assertIn('ann', [m['screen_name'] for m in tweet['entities']['user_mentions']])

    def test_user_timeline_variants(self):
        with_rts = self.sim.api('GET', 'statuses/user_timeline',
                                dict(screen_name='bob', count='200', include_rts='1', **EXTENDED))
        without = self.sim.api('GET', 'statuses/user_timeline',
                               dict(screen_name='bob', count='200', include_rts='0', **EXTENDED))
        self.assertEqual(len(with_rts) - len(without), 1)
        self.assertTrue(all('retweeted_status' not in t for t in without))
        trimmed = self.sim.api('GET', 'statuses/user_timeline',
                               {'screen_name': 'bob', 'trim_user': '1'})
        self.assertEqual(set(trimmed[0]['user']), {'id', 'id_str'})
        cases = [('eve', 401, None), ('dave', 403, 63), ('nobody', 404, 34)]
        for name, status, code in cases:
            with self.subTest(name):
                answer = self.sim.signed('GET', '/1.1/statuses/user_timeline.json',
                                         {'screen_name': name})
                if code:
                    self.assertError(answer, status, code)
                else:
                    self.assertEqual(answer.status, status)

    def test_users_show(self):
        ann = self.sim.api('GET', 'users/show', dict(screen_name='ann', **EXTENDED))
        self.assertEqual(ann['name'], 'Ann Ødegård 🌲')
        self.assertEqual(ann['description'],
                         'Sailing &amp; code &lt;3 ' + ann['entities']['description']['urls'][0]['url'])
        self.assertEqual(ann['entities']['url']['urls'][0]['expanded_url'],
                         'https://ann.example.org')
        self.assertEqual((ann['followers_count'], ann['friends_count']), (123, 47))
        self.assertIn('full_text', ann['status'])
        self.assertNotIn('user', ann['status'])
        self.assertTrue(ann['profile_image_url'].endswith('_normal.png'))
        self.assertError(self.sim.signed('GET', '/1.1/users/show.json', {'screen_name': 'zz'}),
                         404, 50)

    def test_created_at_matches_the_id_time(self):
        tweet = self.sim.api('GET', 'statuses/home_timeline', {'count': '1'})[0]
        seconds = ((tweet['id'] >> 22) + 1288834974657) // 1000
        self.assertEqual(tweet['created_at'],
                         time.strftime('%a %b %d %H:%M:%S +0000 %Y', time.gmtime(seconds)))


class SearchTest(SimTestCase):
    def search(self, q, count='100'):
        return self.sim.api('GET', 'search/tweets', dict(q=q, count=count, **EXTENDED))

    def test_queries(self):
        cases = [('harbour', 24), ('#Bergen', 2), ('from:bob harbour', 8), ('"the café"', 2),
                 ('café', 2), ('fish', 1), ('harbour -from:bob', 16), ('dance OR sunset', 2),
                 ('filter:media', 3), ('secret', 0), ('suspended', 0)]
        for q, expected in cases:
            with self.subTest(q):
                self.assertEqual(len(self.search(q)['statuses']), expected)

    def test_results_and_metadata(self):
        result = self.search('harbour', count='5')
        statuses = result['statuses']
        self.assertEqual(len(statuses), 5)
        metadata = result['search_metadata']
        self.assertEqual(metadata['max_id_str'], statuses[0]['id_str'])
        self.assertEqual(metadata['next_results'],
                         '?max_id=%d&q=harbour&count=5&include_entities=1' % (
                             statuses[-1]['id'] - 1))
        self.assertEqual(statuses[0]['metadata']['result_type'], 'recent')

    def test_missing_query_is_refused(self):
        answer = self.sim.signed('GET', '/1.1/search/tweets.json', {'q': ''})
        self.assertEqual(answer.status, 400)
        self.assertEqual(answer.json()['errors'][0]['code'], 25)

    def test_user_search_gives_users_with_their_latest_tweet(self):
        found = self.sim.api('GET', 'users/search', dict(q='bob', **EXTENDED))
        self.assertEqual(found[0]['screen_name'], 'bob')
        self.assertIn('full_text', found[0]['status'])
        self.assertEqual(self.sim.api('GET', 'users/search', {'q': 'dave'}), [])
        # Without a tweet, or protected and not followed: no status.
        for name in ('gina', 'eve'):
            with self.subTest(name):
                found = self.sim.api('GET', 'users/search', {'q': name})
                self.assertEqual([u['screen_name'] for u in found], [name])
                self.assertNotIn('status', found[0])
                self.assertNotIn('status', self.sim.api('GET', 'users/show',
                                                        {'screen_name': name}))

    def test_user_search_repeats_past_its_last_page_and_refuses_beyond_its_limit(self):
        self.sim.control('POST', '/_sim/reset', {'world_data': big_world(users=30)})
        first = self.sim.api('GET', 'users/search', {'q': 'crowd', 'count': '20'})
        last = self.sim.api('GET', 'users/search', {'q': 'crowd', 'count': '20', 'page': '2'})
        self.assertEqual(len(last), 10)
        for page in ('3', '51'):
            with self.subTest(page):
                again = self.sim.api('GET', 'users/search',
                                     {'q': 'crowd', 'count': '20', 'page': page})
                self.assertEqual(again, first)
        beyond = self.sim.signed('GET', '/1.1/users/search.json',
                                 {'q': 'crowd', 'page': '52'})
        self.assertEqual(beyond.status, 400)
        self.assertEqual(beyond.json(), {'errors': [{
            'code': 44, 'message': 'Invalid value 52 for parameter page parameter is invalid.'}]})

    def test_tweet_search_covers_the_last_seven_days_of_the_worlds_clock(self):
        found = self.sim.api('GET', 'search/tweets', {'q': 'harbour archive', 'count': '100'})
        self.assertEqual(found['statuses'], [])
        world = big_world()
        world['clock'] = '2018-10-01T00:00:00Z'
        self.sim.control('POST', '/_sim/reset', {'world_data': world})
        found = self.sim.api('GET', 'search/tweets', {'q': 'harbour archive', 'count': '100'})
        self.assertEqual(len(found['statuses']), 3)


if __name__ == '__main__':
    unittest.main()
