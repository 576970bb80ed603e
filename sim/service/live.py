"""Tweets that arrive while a client runs: a control request that posts one now as any user,
and the "live" setting, under which other users post every few seconds and every third of
their tweets mentions the accounts that are signed in."""

import json
import threading

from .messages import Response
from .render import Renderer
from .world import WorldError

LIVE_TEXTS = (
    'The ferry is running late again, plenty of time for coffee.',
    'Fresh bread at the corner bakery this morning.',
    'Rain over the harbour, the gulls do not seem to mind.',
    'Finished the crossword before the train left the station.',
    'Somebody left a piano on the pier and it is in tune.',
    'Lighthouse tour moved to Thursday.',
)
# How often the poster looks at the service's clock, in real seconds.
POLL_SECONDS = 0.05


def _reply(value, status=200):
    return Response(status, json.dumps(value, ensure_ascii=False).encode('utf-8'),
                    'application/json;charset=utf-8')


def post_tweet(service, request):
    """POST /_sim/post {"user", "text", "in_reply_to"}: the new tweet as the service renders
    it to its author (extended mode, entities)."""
    asked = json.loads(request.body.decode('utf-8') or '{}')
    if not isinstance(asked, dict) or not asked.get('user') or not asked.get('text'):
        raise ValueError('give user and text')
    with service.lock:
        world = service.world
        user = world.user_by_name(asked['user'])
        if user is None:
            raise WorldError('unknown user %s' % asked['user'])
        reply_id = int(asked.get('in_reply_to') or 0)
        if reply_id and reply_id not in world.tweets:
            raise WorldError('unknown tweet %d' % reply_id)
        tweet = world.add_status(user, str(asked['text']), service.clock.now(),
                                 next(iter(world.apps)), reply_id)
        rendered = Renderer(world, user, request.host or '127.0.0.1:%d' % service.port,
                            extended=True).tweet(tweet)
    return _reply(rendered)


def live_tick(service, request):
    """POST /_sim/live/tick: the next live tweet now, whatever the setting says."""
    tweet = service.live.post_next()
    if tweet is None:
        raise ValueError('nobody can post a live tweet in this world')
    return _reply({'ok': True, 'id_str': str(tweet.id), 'text': tweet.text})


class LivePoster:
    """Posts a tweet by another user whenever `live` seconds have passed on the service's
    clock (so a test moves that clock instead of waiting). The signed-in accounts are the
    users whose tokens made API requests since the last reset."""

    def __init__(self, service):
        self._service = service
        self._lock = threading.Lock()
        self._count = 0
        self._interval = 0.0
        self._next_due = None
        self._stop = threading.Event()
        self._thread = None
        self.plan()

    def start(self):
        self._thread = threading.Thread(target=self._run, name='live', daemon=True)
        self._thread.start()

    def stop(self):
        self._stop.set()

    def plan(self):
        """Takes the setting as it is now: the next tweet is due `live` seconds from now."""
        interval = float(self._service.settings.get('live', 0.0))
        with self._lock:
            self._interval = interval
            self._next_due = self._service.clock.now() + interval if interval > 0 else None

    def restart(self):
        """After a reset: the count and the schedule begin again."""
        with self._lock:
            self._count = 0
        self.plan()

    def _due(self):
        now = self._service.clock.now()
        with self._lock:
            if self._next_due is None or now < self._next_due:
                return False
            self._next_due = now + self._interval
            return True

    def _run(self):
        while not self._stop.wait(POLL_SECONDS):
            if self._due():
                self.post_next()

    def _signed_in(self, world):
        users = []
        for token_key in self._service.rates.tokens_seen():
            token = world.tokens.get(token_key)
            user = world.users.get(token.user_id) if token else None
            if user is not None and user not in users:
                users.append(user)
        return sorted(users, key=lambda u: u.screen_name.lower())

    def _author(self, world, signed_in, number):
        """Somebody the first signed-in account follows, else anybody who may post."""
        def usable(user):
            return not user.suspended and not user.protected and user not in signed_in
        followed = []
        if signed_in:
            followed = [u for u in world.users.values()
                        if usable(u) and world.is_following(signed_in[0].id, u.id)]
        candidates = followed or [u for u in world.users.values() if usable(u)]
        if not candidates:
            return None
        candidates.sort(key=lambda u: u.id)
        return candidates[number % len(candidates)]

    def post_next(self):
        service = self._service
        with service.lock:
            world = service.world
            signed_in = self._signed_in(world)
            with self._lock:
                number = self._count
            author = self._author(world, signed_in, number)
            if author is None:
                return None
            text = '%s (%d)' % (LIVE_TEXTS[number % len(LIVE_TEXTS)], number + 1)
            if number % 3 == 2 and signed_in:
                text = ' '.join('@' + u.screen_name for u in signed_in) + ' ' + text
            tweet = world.add_status(author, text, service.clock.now(), next(iter(world.apps)))
            with self._lock:
                self._count += 1
        return tweet
