#!/usr/bin/python3
"""Writes demo.json: a dozen users and a few hundred tweets for trying the client out.

The output is fixed by the seed, so running it again gives the same file. After the main
crowd come the accounts and tweets that make pages short, as the service's were: a
protected user, a suspended one, one who never tweeted, and a run of deleted tweets in the
middle of the timelines (drawn from a second seed, so the main crowd stays as it was). Then
two conversations in the search's last week: one several replies deep with replies beside
each other, one whose first tweet was deleted (a third seed), and a few tweets ann likes.
"""

import calendar
import json
import os
import random
import string
import time

SEED = 20181010
START = calendar.timegm((2018, 9, 10, 8, 0, 0))
TWITTER_EPOCH_MS = 1288834974657

USERS = [
    ('ann', 'Ann \u00d8deg\u00e5rd \U0001F332', 'Bergen, Norge', 'Sailing & code <3'),
    ('bob', 'Bob M\u00fcller', 'M\u00fcnchen', 'Photos of fjords and mountains.'),
    ('chloe', 'Chlo\u00e9 Durand', 'Lyon', 'Caf\u00e9s, trains & videos'),
    ('diego', 'Diego Pe\u00f1a', 'Sevilla', 'Guitarra, tapas y c\u00f3digo'),
    ('elif', 'Elif \u015eahin', '\u0130stanbul', 'Ferries > bridges. Tea lover.'),
    ('francois', 'Fran\u00e7ois Lef\u00e8vre', 'Montr\u00e9al', 'Hockey, po\u00e9sie et pixels'),
    ('gosia', 'Ma\u0142gorzata W\u00f3jcik', 'Krak\u00f3w', 'Pierogi enthusiast \U0001F95F'),
    ('hiro', 'Hiro Tanaka \u2615', 'Kyoto', 'Temples, trains, tiny gardens'),
    ('ines', 'In\u00eas Gon\u00e7alves', 'Lisboa', 'Azulejos & saudade'),
    ('jonas', 'Jonas \u00c6r\u00f8', 'K\u00f8benhavn', 'Bikes. Bread. Bugs.'),
    ('kai', 'Kai \U0001F680 Nakamura', 'Honolulu', 'Surf < code < sleep'),
    ('lena', 'Lena Schr\u00f6der', 'Hamburg', 'Harbour walks & hot chocolate'),
]

LINKS = [
    'https://example.com/news/2018/09/harbour-festival',
    'https://www.example.org/recipes/pierogi-with-mushrooms',
    'https://example.net/blog/why-trains-are-better-than-planes?utm_source=demo',
    'https://example.com/photos/fjord-sunset',
    'https://docs.example.org/guide/getting-started#install',
    'http://example.com/a',
    'https://example.org/weather/bergen/forecast/next-week',
]

SUBJECTS = ['the harbour', 'this old bridge', 'my coffee \u2615', 'the night train',
            'fresh bread \U0001F956', 'the rain', 'our little garden \U0001F331',
            'the market', 'a new guitar \U0001F3B8', 'the museum caf\u00e9',
            'Fran\u00e7ois\u2019 cr\u00e8me br\u00fbl\u00e9e', 'the ferry \u26F4']
OPINIONS = ['is wonderful today', 'looks better than ever', 'was closed, again \U0001F644',
            'made my day \U0001F60A', 'deserves a photo', 'is 10 > 5 times better than TV',
            'costs < 5 euros & is worth it', 'reminds me of home \u2764\ufe0f',
            'is \u00e9pique', 'smells like autumn \U0001F342']
TAGS = ['#travel', '#food', '#caf\u00e9', '#trains', '#photo', '#m\u00fasica', '#weekend',
        '#code', '#bergen', '#\u6771\u4eac']
LONG_TAIL = ('and honestly I could write a whole essay about it, with footnotes, '
             'appendices and a map of every corner we walked past on the way home')


def snowflake(seconds, sequence):
    return ((int(seconds * 1000) - TWITTER_EPOCH_MS) << 22) | (1 << 17) | sequence


def iso(seconds):
    return time.strftime('%Y-%m-%dT%H:%M:%SZ', time.gmtime(seconds))


def token_text(rng, length):
    return ''.join(rng.choice(string.ascii_letters + string.digits) for _ in range(length))


def tweet_text(rng, author, names):
    parts = [rng.choice(SUBJECTS).capitalize(), rng.choice(OPINIONS)]
    if rng.random() < 0.35:
        parts.append('@' + rng.choice([n for n in names if n != author]))
    if rng.random() < 0.3:
        parts.append(rng.choice(LINKS))
    if rng.random() < 0.35:
        parts.append(rng.choice(TAGS))
    if rng.random() < 0.1:
        parts.append(LONG_TAIL)
    return ' '.join(parts)


# Added after the main crowd: (screen name, name, location, description, protected, suspended)
SHY_USERS = [
    ('mira', 'Mira Lind 🔒', 'Tromsø', 'Friends only.', True, False),
    ('nils', 'Nils Gone', 'Bodø', 'This account is suspended.', False, True),
    ('olga', 'Olga Still', 'Riga', 'Reading along, never tweeting.', False, False),
]
DELETED_RUN = 12  # deleted tweets in a row, half-way through the timelines


def add_shy_users(world, users, names, originals):
    """Users and tweets that the service filtered out of pages after counting them."""
    rng = random.Random(SEED + 1)
    for number, (screen_name, name, location, description, protected, suspended) in \
            enumerate(SHY_USERS):
        users.append({
            'id': 50000000 + number, 'screen_name': screen_name, 'name': name,
            'email': screen_name + '@example.org', 'password': 'demo-' + screen_name,
            'description': description, 'location': location,
            'created_at': iso(START - 900 * 86400), 'protected': protected,
            'suspended': suspended, 'followers_count': rng.randint(5, 50)})
    follows, tweets = world['follows'], world['tweets']
    # Some follow the suspended user (his tweets drop out of their pages); nobody is let in
    # by the protected one, whose tweets mention ann and drop out of her mentions.
    for name in names[:6]:
        follows.append([name, 'nils'])
    follows.append(['mira', 'ann'])
    follows.append(['olga', 'ann'])
    for author, text_of in (('mira', lambda: '@ann ' + rng.choice(SUBJECTS) + ' ' +
                             rng.choice(OPINIONS)),
                            ('nils', lambda: rng.choice(SUBJECTS).capitalize() + ' ' +
                             rng.choice(OPINIONS))):
        for _ in range(10):
            original = rng.choice(originals)
            moment = calendar.timegm(time.strptime(original['created_at'],
                                                   '%Y-%m-%dT%H:%M:%SZ')) + rng.randint(1, 200)
            tweets.append({'id': snowflake(moment, 4000 + len(tweets) % 90), 'user': author,
                           'created_at': iso(moment), 'text': text_of()})
    middle = originals[len(originals) // 2]
    start = calendar.timegm(time.strptime(middle['created_at'], '%Y-%m-%dT%H:%M:%SZ'))
    for n in range(DELETED_RUN):
        moment = start + 1 + n
        tweets.append({'id': snowflake(moment, 4095 - n), 'user': names[n % len(names)],
                       'created_at': iso(moment), 'text': 'Deleted %d' % n, 'deleted': True})
    tweets.sort(key=lambda t: t['id'])


# Conversations: (author, text, the number of the tweet it answers or None), in order.
THREADS = [
    [('ann', 'Who is up for a walk along the harbour on Sunday morning? \u2693', None),
     ('bob', 'Count me in, I will bring the camera \U0001F4F7', 0),
     ('ann', 'Great! We meet at the fish market at nine', 1),
     ('chloe', 'Can I join? I know a caf\u00e9 on the way \u2615', 2),
     ('bob', 'The more the merrier, see you there', 3),
     ('diego', 'Sunday is my guitar lesson, next time!', 0),
     ('elif', 'Take photos of the ferries for me \u26F4', 0)],
    [('diego', 'Selling my old guitar, anyone interested?', None),
     ('hiro', 'How old is it? My son wants to learn', 0),
     ('diego', 'About ten years, still sounds lovely \U0001F3B8', 1),
     ('hiro', 'Sounds perfect, I will send you a message', 2)],
]
DELETED_THREAD = 1  # its first tweet is deleted


def add_threads(world, names):
    """Two conversations near the end of the timelines, inside the search's last week."""
    rng = random.Random(SEED + 2)
    tweets = world['tweets']
    last = max(calendar.timegm(time.strptime(t['created_at'], '%Y-%m-%dT%H:%M:%SZ'))
               for t in tweets)
    for number, thread in enumerate(THREADS):
        moment = last - 86400 * (2 - number) + 600
        made = []
        for sequence, (author, text, answers) in enumerate(thread):
            moment += rng.randint(120, 1800)
            entry = {'id': snowflake(moment, 3000 + number * 100 + sequence), 'user': author,
                     'created_at': iso(moment)}
            if answers is None:
                entry['text'] = text
            else:
                replied = made[answers]
                entry['text'] = '@%s %s' % (replied['user'], text)
                entry['in_reply_to'] = replied['id']
            if number == DELETED_THREAD and answers is None:
                entry['deleted'] = True
            made.append(entry)
        tweets.extend(made)
        if number == 0:
            world['likes'] = [['ann', made[1]['id']], ['ann', made[4]['id']]]
    tweets.sort(key=lambda t: t['id'])


def main():
    rng = random.Random(SEED)
    names = [u[0] for u in USERS]
    users = []
    for number, (screen_name, name, location, description) in enumerate(USERS):
        users.append({
            'id': 1000000000000000000 + number * 7919 if number % 3 == 0 else 40000000 + number,
            'screen_name': screen_name, 'name': name, 'email': screen_name + '@example.org',
            'password': 'demo-' + screen_name, 'description': description,
            'url': 'https://%s.example.org' % screen_name if number % 2 == 0 else '',
            'location': location, 'created_at': iso(START - (3000 - number * 97) * 86400),
            'verified': number in (1, 7), 'followers_count': rng.randint(10, 5000),
            'friends_count': rng.randint(10, 800), 'statuses_count': rng.randint(100, 9000),
            'favourites_count': rng.randint(0, 3000), 'listed_count': rng.randint(0, 40)})
    follows = []
    for name in names:
        for other in rng.sample([n for n in names if n != name], rng.randint(4, 8)):
            follows.append([name, other])

    tweets = []
    originals = []
    moment = START
    for sequence in range(320):
        moment += rng.randint(300, 9000)
        author = rng.choice(names)
        entry = {'id': snowflake(moment, sequence % 4096), 'user': author,
                 'created_at': iso(moment)}
        if originals and rng.random() < 0.15:
            original = rng.choice(originals)
            if original['user'] != author and not any(
                    t.get('retweet_of') == original['id'] and t['user'] == author
                    for t in tweets):
                entry['retweet_of'] = original['id']
                tweets.append(entry)
                continue
        if originals and rng.random() < 0.1:
            replied = rng.choice(originals)
            entry['text'] = '@%s %s' % (replied['user'], tweet_text(rng, author, names))
            entry['in_reply_to'] = replied['id']
        else:
            entry['text'] = tweet_text(rng, author, names)
        roll = rng.random()
        if roll < 0.15:
            entry['media'] = [{'type': 'photo', 'width': rng.choice([1024, 1200, 800]),
                               'height': rng.choice([768, 675, 800])}
                              for _ in range(rng.randint(1, 4))]
        elif roll < 0.18:
            entry['media'] = [{'type': 'video', 'width': 1280, 'height': 720,
                               'duration_ms': rng.randint(5000, 60000)}]
        elif roll < 0.20:
            entry['media'] = [{'type': 'animated_gif', 'width': 480, 'height': 270}]
        entry['retweet_count'] = rng.choice([0, 0, 0, 1, 2, 5, 12])
        entry['favorite_count'] = rng.choice([0, 0, 1, 3, 8, 21])
        tweets.append(entry)
        originals.append(entry)

    apps = [{'name': 'Quillon', 'url': 'https://quillon.example',
             'consumer_key': token_text(rng, 19), 'consumer_secret': token_text(rng, 40)}]
    tokens = [{'consumer_key': apps[0]['consumer_key'], 'user': u['screen_name'],
               'token': '%d-%s' % (u['id'], token_text(rng, 40)), 'secret': token_text(rng, 45)}
              for u in users]
    last = max(t['created_at'] for t in tweets)
    # The world's clock stands a day after its last tweet: the search's week covers the end.
    clock = iso(calendar.timegm(time.strptime(last, '%Y-%m-%dT%H:%M:%SZ')) + 86400)
    world = {'clock': clock, 'apps': apps, 'users': users, 'follows': follows,
             'tweets': tweets, 'tokens': tokens}
    add_shy_users(world, users, names, originals)
    add_threads(world, names)
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'demo.json')
    with open(target, 'w', encoding='utf-8') as f:
        json.dump(world, f, ensure_ascii=False, indent=1)
        f.write('\n')


if __name__ == '__main__':
    main()
