"""The world the service shows: applications, users, tweets, retweets, follows and tokens.

Loaded from a JSON file (format in sim/README.md); writes through the API change it in memory.
Every access happens under the world's lock, held by the caller for a whole request.
"""

import json
import secrets
import string
import threading
import time
from dataclasses import dataclass, field

from .clock import parse_time, twitter_date

TWITTER_EPOCH_MS = 1288834974657  # origin of the service's time-ordered ids
_ALNUM = string.ascii_letters + string.digits


def id_time(tweet_id):
    """Seconds since 1970 encoded in a time-ordered id."""
    return ((tweet_id >> 22) + TWITTER_EPOCH_MS) / 1000.0


def time_id(seconds, sequence=0):
    return ((int(seconds * 1000) - TWITTER_EPOCH_MS) << 22) | (1 << 17) | (sequence & 0xFFF)


def random_text(length):
    return ''.join(secrets.choice(_ALNUM) for _ in range(length))


class WorldError(ValueError):
    pass


@dataclass
class App:
    name: str
    consumer_key: str
    consumer_secret: str
    url: str


@dataclass
class User:
    id: int
    screen_name: str
    name: str
    email: str
    password: str
    description: str = ''
    url: str = ''
    location: str = ''
    created_at: float = 0.0
    picture: int = 0  # profile picture number; picks its colours and address
    verified: bool = False
    protected: bool = False
    suspended: bool = False
    followers_outside: int = 0  # followers and friends that the world does not list
    friends_outside: int = 0
    statuses_outside: int = 0
    favourites_count: int = 0
    listed_count: int = 0


@dataclass
class Media:
    kind: str  # photo, video or animated_gif
    width: int = 640
    height: int = 480
    duration_ms: int = 0


@dataclass
class Tweet:
    id: int
    user_id: int
    text: str = ''  # as typed: plain characters, links unwrapped
    created_at: float = 0.0
    media: list = field(default_factory=list)
    retweet_of: int = 0  # for a retweet: the id of the original tweet
    in_reply_to: int = 0
    source: str = ''
    lang: str = 'en'
    retweets_outside: int = 0
    favorite_count: int = 0
    app_key: str = ''  # consumer key of the application that posted it
    deleted: bool = False  # still takes its place in a timeline before filtering
    display_start: int = 0  # a reply's leading mentions, put there by the service, end here


@dataclass
class Token:
    key: str
    secret: str
    consumer_key: str
    user_id: int
    revoked: bool = False


DEFAULT_SOURCE = '<a href="http://twitter.com" rel="nofollow">Twitter Web Client</a>'


class World:
    def __init__(self, data):
        self.lock = threading.RLock()
        self.apps = {}
        self.users = {}
        self._by_name = {}
        self._by_email = {}
        self.tweets = {}
        self.follows = set()  # (follower id, followed id)
        self.follow_requests = set()  # (follower id, protected user id) awaiting approval
        self.tokens = {}
        self.posted = []  # ids of tweets and retweets made since loading
        self.follow_events = []
        self.likes = set()  # (user id, tweet id) of the tweets users like
        self.destroyed = []  # ids of tweets and retweets deleted through the API
        self._last_id = 0
        # The world's own clock: its "clock" time when loaded, running on from there.
        self._loaded_at = time.time()
        self._clock_at_load = None
        self._load(data)

    @classmethod
    def from_file(cls, path):
        try:
            with open(path, encoding='utf-8') as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            raise WorldError('cannot read world %s: %s' % (path, e))
        return cls(data)

    # Loading -------------------------------------------------------------------------------

    def _load(self, data):
        if not isinstance(data, dict):
            raise WorldError('the world must be a JSON object')
        try:
            if 'clock' in data:
                self._clock_at_load = parse_time(data['clock'])
            for entry in data.get('apps', []):
                self._add_app(entry)
            if not self.apps:
                raise WorldError('the world needs at least one application')
            for entry in data.get('users', []):
                self._add_user(entry)
            for pair in data.get('follows', []):
                follower, followed = (self._need_user(name) for name in pair)
                self.follows.add((follower.id, followed.id))
            for entry in data.get('tweets', []):
                self._add_tweet(entry)
            for entry in data.get('tokens', []):
                self._add_token(entry)
            for name, tweet_id in data.get('likes', []):
                self.likes.add((self._need_user(name).id, int(tweet_id)))
        except (KeyError, TypeError, AttributeError) as e:
            raise WorldError('malformed world entry: %r' % (e,))
        for tweet in self.tweets.values():
            if tweet.retweet_of and tweet.retweet_of not in self.tweets:
                raise WorldError('retweet %d of unknown tweet %d' % (tweet.id, tweet.retweet_of))

    def _add_app(self, entry):
        key, secret = entry['consumer_key'], entry['consumer_secret']
        if len(key) != 19 or len(secret) != 40:
            raise WorldError('consumer key must have 19 characters and secret 40: %s' % key)
        self.apps[key] = App(entry.get('name', 'App'), key, secret,
                             entry.get('url', 'https://quillon.example'))

    def _add_user(self, entry):
        user = User(
            id=int(entry['id']), screen_name=entry['screen_name'],
            name=entry.get('name', entry['screen_name']), email=entry.get('email', ''),
            password=entry.get('password', ''), description=entry.get('description', ''),
            url=entry.get('url', ''), location=entry.get('location', ''),
            created_at=parse_time(entry.get('created_at', '2010-01-01T00:00:00Z')),
            picture=int(entry.get('picture', entry['id'])),
            verified=bool(entry.get('verified', False)),
            protected=bool(entry.get('protected', False)),
            suspended=bool(entry.get('suspended', False)),
            followers_outside=int(entry.get('followers_count', 0)),
            friends_outside=int(entry.get('friends_count', 0)),
            statuses_outside=int(entry.get('statuses_count', 0)),
            favourites_count=int(entry.get('favourites_count', 0)),
            listed_count=int(entry.get('listed_count', 0)))
        if user.id in self.users or user.screen_name.lower() in self._by_name:
            raise WorldError('duplicate user %s' % user.screen_name)
        self.users[user.id] = user
        self._by_name[user.screen_name.lower()] = user
        if user.email:
            self._by_email[user.email.lower()] = user

    def _add_tweet(self, entry):
        user = self._need_user(entry['user'])
        if 'id' in entry:
            tweet_id = int(entry['id'])
            created = parse_time(entry['created_at']) if 'created_at' in entry else id_time(tweet_id)
        else:
            created = parse_time(entry['created_at'])
            tweet_id = time_id(created, len(self.tweets))
        if tweet_id in self.tweets:
            raise WorldError('duplicate tweet id %d' % tweet_id)
        media = []
        for item in entry.get('media', []):
            kind = item.get('type', 'photo')
            if kind not in ('photo', 'video', 'animated_gif'):
                raise WorldError('unknown media type %s' % kind)
            media.append(Media(kind, int(item.get('width', 640)), int(item.get('height', 480)),
                               int(item.get('duration_ms', 10000 if kind == 'video' else 0))))
        tweet = Tweet(
            id=tweet_id, user_id=user.id, text=entry.get('text', ''), created_at=created,
            media=media, retweet_of=int(entry.get('retweet_of', 0)),
            in_reply_to=int(entry.get('in_reply_to', 0)),
            source=entry.get('source', DEFAULT_SOURCE), lang=entry.get('lang', 'en'),
            retweets_outside=int(entry.get('retweet_count', 0)),
            favorite_count=int(entry.get('favorite_count', 0)),
            deleted=bool(entry.get('deleted', False)))
        self.tweets[tweet.id] = tweet
        self._last_id = max(self._last_id, tweet.id)

    def _add_token(self, entry):
        user = self._need_user(entry['user'])
        consumer_key = entry.get('consumer_key') or next(iter(self.apps))
        if consumer_key not in self.apps:
            raise WorldError('token for unknown application %s' % consumer_key)
        self.tokens[entry['token']] = Token(entry['token'], entry['secret'], consumer_key,
                                            user.id, bool(entry.get('revoked', False)))

    def _need_user(self, name):
        user = self.user_by_name(name)
        if user is None:
            raise WorldError('unknown user %s' % name)
        return user

    # Queries -------------------------------------------------------------------------------

    def user_by_name(self, name):
        return self._by_name.get(str(name).lstrip('@').lower())

    def user_by_login(self, login):
        """The user whose screen name or e-mail address is login (case ignored)."""
        login = login.strip()
        return self._by_email.get(login.lower()) or self.user_by_name(login)

    def user_by_id(self, user_id):
        try:
            return self.users.get(int(user_id))
        except (TypeError, ValueError):
            return None

    def is_following(self, follower_id, followed_id):
        return (follower_id, followed_id) in self.follows

    def followers_count(self, user):
        return user.followers_outside + sum(1 for _, b in self.follows if b == user.id)

    def friends_count(self, user):
        return user.friends_outside + sum(1 for a, _ in self.follows if a == user.id)

    def statuses_count(self, user):
        return user.statuses_outside + sum(1 for t in self.tweets.values()
                                           if t.user_id == user.id and not t.deleted)

    def now(self, service_now):
        """The world's time: its own clock when the world file sets one, else the service's."""
        if self._clock_at_load is None:
            return service_now
        return self._clock_at_load + (time.time() - self._loaded_at)

    def can_see(self, viewer, tweet):
        """Whether the viewer is shown the tweet: not deleted (nor its original), its authors
        not suspended, a protected author's tweets only to that author's followers."""
        original = self.original(tweet)
        if tweet.deleted or original.deleted:
            return False
        for author_id in {tweet.user_id, original.user_id}:
            author = self.users[author_id]
            if author.suspended:
                return False
            if author.protected and author.id != viewer.id and \
                    not self.is_following(viewer.id, author.id):
                return False
        return True

    def shows_status_of(self, viewer, user):
        """A protected user's latest tweet is left out for all but followers."""
        return not user.protected or user.id == viewer.id or self.is_following(viewer.id, user.id)

    def follow_request_sent(self, follower_id, followed_id):
        return (follower_id, followed_id) in self.follow_requests

    def original(self, tweet):
        return self.tweets[tweet.retweet_of] if tweet.retweet_of else tweet

    def retweet_count(self, tweet):
        return tweet.retweets_outside + sum(
            1 for t in self.tweets.values() if t.retweet_of == tweet.id and not t.deleted)

    def retweet_by(self, user_id, tweet_id):
        for t in self.tweets.values():
            if t.retweet_of == tweet_id and t.user_id == user_id and not t.deleted:
                return t
        return None

    def favorite_count(self, tweet):
        return tweet.favorite_count + sum(1 for _, liked in self.likes if liked == tweet.id)

    def likes_tweet(self, user, tweet):
        return user is not None and (user.id, tweet.id) in self.likes

    def newest_first(self, keep=lambda tweet: True):
        return sorted((t for t in self.tweets.values() if keep(t)), key=lambda t: -t.id)

    def latest_tweet(self, user):
        entries = self.newest_first(lambda t: t.user_id == user.id and not t.deleted and
                                    not self.original(t).deleted)
        return entries[0] if entries else None

    def media_item(self, tweet_id, number):
        tweet = self.tweets.get(tweet_id)
        if tweet is None or number >= len(tweet.media):
            return None
        return tweet.media[number]

    def app_of_token(self, token):
        return self.apps.get(token.consumer_key)

    # Changes -------------------------------------------------------------------------------

    def next_id(self, now):
        self._last_id = max(time_id(now), self._last_id + 1)
        return self._last_id

    def add_status(self, user, text, now, app_key, in_reply_to=0, display_start=0):
        app = self.apps.get(app_key)
        source = ('<a href="%s" rel="nofollow">%s</a>' % (app.url, app.name)) if app else DEFAULT_SOURCE
        tweet = Tweet(id=self.next_id(now), user_id=user.id, text=text, created_at=int(now),
                      in_reply_to=in_reply_to, source=source, app_key=app_key,
                      display_start=display_start)
        self.tweets[tweet.id] = tweet
        self.posted.append(tweet.id)
        return tweet

    def add_retweet(self, user, original, now, app_key):
        tweet = Tweet(id=self.next_id(now), user_id=user.id, created_at=int(now),
                      retweet_of=original.id, source=self.tweets[original.id].source,
                      lang=original.lang, app_key=app_key)
        self.tweets[tweet.id] = tweet
        self.posted.append(tweet.id)
        return tweet

    def set_follow(self, follower, followed, on):
        """Follows or unfollows; following a protected user only sends a request that the
        user has to approve (approvals are not modelled: the request stays pending)."""
        pair = (follower.id, followed.id)
        if on and followed.protected and pair not in self.follows:
            if pair not in self.follow_requests:
                self.follow_requests.add(pair)
                self.follow_events.append(('request', follower.screen_name,
                                           followed.screen_name))
        elif on and pair not in self.follows:
            self.follows.add(pair)
            self.follow_events.append(('follow', follower.screen_name, followed.screen_name))
        elif not on and pair in self.follows:
            self.follows.discard(pair)
            self.follow_events.append(('unfollow', follower.screen_name, followed.screen_name))
        elif not on and pair in self.follow_requests:
            self.follow_requests.discard(pair)
            self.follow_events.append(('cancel', follower.screen_name, followed.screen_name))

    def issue_access_token(self, consumer_key, user):
        """The service handed out the same token pair again when a user authorised an
        application a second time; a revoked pair is replaced."""
        for token in self.tokens.values():
            if token.consumer_key == consumer_key and token.user_id == user.id and not token.revoked:
                return token
        token = Token('%d-%s' % (user.id, random_text(40)), random_text(45), consumer_key, user.id)
        self.tokens[token.key] = token
        return token

    # Export --------------------------------------------------------------------------------

    def state(self):
        """What tests read back: credentials, follows, and everything posted since loading."""
        names = {u.id: u.screen_name for u in self.users.values()}

        def tweet_summary(tweet_id):
            t = self.tweets[tweet_id]
            summary = {'id_str': str(t.id), 'user': names[t.user_id],
                       'created_at': twitter_date(t.created_at)}
            if t.retweet_of:
                summary['retweet_of'] = str(t.retweet_of)
            else:
                summary['text'] = t.text
            if t.in_reply_to:
                summary['in_reply_to'] = str(t.in_reply_to)
            return summary

        return {
            'apps': [{'name': a.name, 'consumer_key': a.consumer_key,
                      'consumer_secret': a.consumer_secret} for a in self.apps.values()],
            'users': [{'id': u.id, 'id_str': str(u.id), 'screen_name': u.screen_name,
                       'name': u.name, 'email': u.email, 'password': u.password,
                       'suspended': u.suspended, 'protected': u.protected,
                       'following': sorted(names[b] for a, b in self.follows if a == u.id)}
                      for u in self.users.values()],
            'tokens': [{'consumer_key': t.consumer_key, 'user': names[t.user_id],
                        'user_id': str(t.user_id), 'token': t.key, 'secret': t.secret,
                        'revoked': t.revoked} for t in self.tokens.values()],
            'follows': sorted([names[a], names[b]] for a, b in self.follows),
            'follow_requests': sorted([names[a], names[b]] for a, b in self.follow_requests),
            'follow_events': [list(e) for e in self.follow_events],
            'posted': [tweet_summary(i) for i in self.posted],
            'likes': sorted([names[u], str(t)] for u, t in self.likes),
            'destroyed': [str(i) for i in self.destroyed],
            'tweet_count': len(self.tweets),
        }
