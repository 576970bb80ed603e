"""The REST API v1.1 endpoints: timelines, search, users, posting, retweets and follows."""

import re
import threading
import unicodedata
import urllib.parse

from .messages import error_response, json_response
from .render import Renderer
from .tweet_text import MAX_WEIGHTED_LENGTH, split_text, weighted_length

RATE_WINDOW = 900

NOT_FOUND = (404, 34, 'Sorry, that page does not exist.')


def _flag(value, default):
    if value is None:
        return default
    return value.strip().lower() in ('true', 't', '1', 'yes')


def _number(value):
    try:
        return int(value)
    except (TypeError, ValueError):
        return None


def _count(params, default, cap):
    """The service returned the default for a missing or unusable count and capped big ones."""
    count = _number(params.get('count'))
    if count is None or count < 1:
        return default
    return min(count, cap)


class Context:
    """What an endpoint needs: the world, the signed-in user, the parameters."""

    def __init__(self, service, request, verdict, match):
        self.service = service
        self.world = service.world
        self.request = request
        self.token = verdict.token
        self.app = verdict.app
        self.viewer = self.world.users.get(self.token.user_id)
        self.params = request.params()
        self.match = match
        self.now = service.clock_now(request)

    def renderer(self, trim_user=None):
        return Renderer(self.world, self.viewer, self.request.host,
                        extended=self.params.get('tweet_mode') == 'extended',
                        entities=_flag(self.params.get('include_entities'), True),
                        trim_user=(_flag(self.params.get('trim_user'), False)
                                   if trim_user is None else trim_user))

    def target_user(self):
        """The user named by user_id or screen_name, or None."""
        if self.params.get('user_id'):
            return self.world.user_by_id(self.params['user_id'])
        if self.params.get('screen_name'):
            return self.world.user_by_name(self.params['screen_name'])
        return None

    def has_target(self):
        return bool(self.params.get('user_id') or self.params.get('screen_name'))


def _page_of(entries, params, count):
    """Tweets with since_id < id <= max_id, newest first, at most count of them."""
    max_id = _number(params.get('max_id'))
    since_id = _number(params.get('since_id'))
    page = [t for t in entries if (max_id is None or t.id <= max_id) and
            (since_id is None or t.id > since_id)]
    return page[:count]


def _filtered(page, params, default_rts=True):
    """As the service did, count applies first and replies or retweets are removed after."""
    if _flag(params.get('exclude_replies'), False):
        page = [t for t in page if not t.in_reply_to]
    if not _flag(params.get('include_rts'), default_rts):
        page = [t for t in page if not t.retweet_of]
    return page


def _visible(world, viewer):
    def keep(tweet):
        author = world.users[tweet.user_id]
        if author.suspended:
            return False
        original_author = world.users[world.original(tweet).user_id]
        if original_author.protected and original_author.id != viewer.id and \
                not world.is_following(viewer.id, original_author.id):
            return False
        return True
    return keep


def home_timeline(ctx):
    world, viewer = ctx.world, ctx.viewer
    visible = _visible(world, viewer)
    entries = world.newest_first(lambda t: (t.user_id == viewer.id or
                                            world.is_following(viewer.id, t.user_id)) and
                                 visible(t))
    page = _filtered(_page_of(entries, ctx.params, _count(ctx.params, 20, 200)), ctx.params)
    render = ctx.renderer()
    return json_response([render.tweet(t) for t in page])


def _mentions(world, tweet, user):
    if tweet.retweet_of:
        return False
    for piece in split_text(tweet.text, '', world.user_by_name):
        if piece.kind == 'mention' and piece.data['user'].id == user.id:
            return True
    return False


def mentions_timeline(ctx):
    world, viewer = ctx.world, ctx.viewer
    visible = _visible(world, viewer)
    entries = world.newest_first(lambda t: visible(t) and _mentions(world, t, viewer))
    page = _page_of(entries, ctx.params, _count(ctx.params, 20, 200))
    render = ctx.renderer()
    return json_response([render.tweet(t) for t in page])


def user_timeline(ctx):
    world, viewer = ctx.world, ctx.viewer
    user = ctx.target_user() if ctx.has_target() else viewer
    if user is None:
        return error_response(*NOT_FOUND)
    if user.suspended:
        return error_response(403, 63, 'User has been suspended.')
    if user.protected and user.id != viewer.id and not world.is_following(viewer.id, user.id):
        return json_response({'request': ctx.request.path, 'error': 'Not authorized.'}, 401)
    entries = world.newest_first(lambda t: t.user_id == user.id)
    page = _filtered(_page_of(entries, ctx.params, _count(ctx.params, 20, 200)), ctx.params)
    render = ctx.renderer()
    return json_response([render.tweet(t) for t in page])


def users_show(ctx):
    user = ctx.target_user()
    if user is None:
        return error_response(404, 50, 'User not found.')
    if user.suspended:
        return error_response(403, 63, 'User has been suspended.')
    return json_response(ctx.renderer().user(user, with_status=True))


def verify_credentials(ctx):
    return json_response(ctx.renderer().user(ctx.viewer, with_status=True))


def statuses_show(ctx):
    tweet_id = _number(ctx.params.get('id'))
    tweet = ctx.world.tweets.get(tweet_id) if tweet_id is not None else None
    if tweet is None or not _visible(ctx.world, ctx.viewer)(tweet):
        return error_response(404, 144, 'No status found with that ID.')
    return json_response(ctx.renderer().tweet(tweet))


# Tweet search ------------------------------------------------------------------------------

_TERM_RE = re.compile(r'(-?)"([^"]*)"|(\S+)')


def _parse_query(query):
    """A list of clauses, all of which must hold; a clause is a list of alternatives
    (joined by OR), each (negated, kind, value)."""
    clauses = []
    pending_or = False
    for match in _TERM_RE.finditer(query):
        if match.group(3) == 'OR' and clauses:
            pending_or = True
            continue
        if match.group(3) is not None:
            word = match.group(3)
            negated = word.startswith('-') and len(word) > 1
            word = word[1:] if negated else word
            lowered = word.lower()
            if lowered.startswith('from:'):
                term = (negated, 'from', lowered[5:].lstrip('@'))
            elif lowered.startswith('to:'):
                term = (negated, 'to', lowered[3:].lstrip('@'))
            elif lowered.startswith('filter:'):
                term = (negated, 'filter', lowered[7:])
            else:
                term = (negated, 'word', lowered)
        else:
            term = (bool(match.group(1)), 'phrase', match.group(2).lower())
        if pending_or:
            clauses[-1].append(term)
            pending_or = False
        else:
            clauses.append([term])
    return clauses


def _searchable(world, tweet):
    original = world.original(tweet)
    author = world.users[original.user_id]
    text = original.text
    if tweet.retweet_of:
        text = 'RT @%s: %s' % (author.screen_name, text)
    return text.lower()


_WORD_RE = re.compile(r'[#@$]?\w+')


def _matches(world, tweet, clauses):
    text = _searchable(world, tweet)
    words = set(_WORD_RE.findall(text))
    bare = {w.lstrip('#@$') for w in words}
    user = world.users[tweet.user_id]
    original = world.original(tweet)

    def holds(kind, value):
        if kind == 'from':
            return user.screen_name.lower() == value
        if kind == 'to':
            reply = world.tweets.get(original.in_reply_to)
            return reply is not None and world.users[reply.user_id].screen_name.lower() == value
        if kind == 'filter':
            return {'links': '://' in original.text, 'media': bool(original.media),
                    'images': any(m.kind == 'photo' for m in original.media),
                    'retweets': bool(tweet.retweet_of)}.get(value, False)
        if kind == 'phrase':
            return value in text
        if value[:1] in '#@$' and len(value) > 1:
            return value in words
        if _WORD_RE.fullmatch(value):
            return value in bare
        return value in text

    return all(any(holds(kind, value) != negated for negated, kind, value in clause)
               for clause in clauses)


def search_tweets(ctx):
    query = ctx.params.get('q', '').strip()
    if not query:
        return error_response(400, 25, 'Query parameters are missing.')
    world = ctx.world
    clauses = _parse_query(query)
    visible = _visible(world, ctx.viewer)
    entries = world.newest_first(lambda t: visible(t) and _matches(world, t, clauses))
    count = _count(ctx.params, 15, 100)
    page = _page_of(entries, ctx.params, count)
    render = ctx.renderer()
    statuses = []
    for tweet in page:
        obj = render.tweet(tweet)
        obj['metadata'] = {'iso_language_code': world.original(tweet).lang,
                           'result_type': 'recent'}
        statuses.append(obj)
    since_id = _number(ctx.params.get('since_id')) or 0
    max_id = page[0].id if page else 0
    metadata = {'completed_in': 0.021, 'max_id': max_id, 'max_id_str': str(max_id),
                'query': _quote(query), 'count': count, 'since_id': since_id,
                'since_id_str': str(since_id),
                'refresh_url': '?since_id=%d&q=%s&include_entities=1' % (max_id, _quote(query))}
    if len(page) == count and entries and page[-1].id != entries[-1].id:
        metadata['next_results'] = '?max_id=%d&q=%s&count=%d&include_entities=1' % (
            page[-1].id - 1, _quote(query), count)
    return json_response({'statuses': statuses, 'search_metadata': metadata})


def _quote(text):
    return urllib.parse.quote(text, safe='')


# User search -------------------------------------------------------------------------------

def users_search(ctx):
    query = ctx.params.get('q', '').strip().lower()
    if not query:
        return error_response(400, 25, 'Query parameters are missing.')
    world = ctx.world
    words = query.lstrip('@').split()
    found = [u for u in world.users.values() if not u.suspended and
             all(w in u.screen_name.lower() or w in u.name.lower() for w in words)]
    found.sort(key=lambda u: (u.screen_name.lower() != query.lstrip('@'),
                              -world.followers_count(u), u.id))
    found = found[:1000]  # the service searched no further
    count = _count(ctx.params, 20, 20)
    page = max(1, _number(ctx.params.get('page')) or 1)
    chosen = found[(page - 1) * count:page * count]
    render = ctx.renderer()
    return json_response([render.user(u, with_status=True) for u in chosen])


# Writes ------------------------------------------------------------------------------------

def statuses_update(ctx):
    world, viewer = ctx.world, ctx.viewer
    status = ctx.params.get('status')
    if status is None or status == '':
        return error_response(400, 170, 'Missing required parameter: status.')
    text = unicodedata.normalize('NFC', status)
    if weighted_length(text) > MAX_WEIGHTED_LENGTH:
        return error_response(403, 186, 'Tweet needs to be a bit shorter.')
    if any(t.user_id == viewer.id and not t.retweet_of and t.text == text
           for t in world.tweets.values()):
        return error_response(403, 187, 'Status is a duplicate.')
    reply_id = 0
    replied = world.tweets.get(_number(ctx.params.get('in_reply_to_status_id')) or 0)
    if replied is not None:
        author = world.users[replied.user_id]
        if _flag(ctx.params.get('auto_populate_reply_metadata'), False) or \
                ('@' + author.screen_name.lower()) in text.lower():
            reply_id = replied.id
    tweet = world.add_status(viewer, text, ctx.now, ctx.app.consumer_key, reply_id)
    return json_response(ctx.renderer().tweet(tweet))


def statuses_retweet(ctx):
    world, viewer = ctx.world, ctx.viewer
    tweet = world.tweets.get(int(ctx.match.group(1)))
    if tweet is None or not _visible(world, viewer)(tweet):
        return error_response(404, 144, 'No status found with that ID.')
    original = world.original(tweet)
    if world.users[original.user_id].protected:
        return error_response(403, 328, 'Retweet is not permissible for this status.')
    if world.retweet_by(viewer.id, original.id) is not None:
        return error_response(403, 327, 'You have already retweeted this Tweet.')
    retweet = world.add_retweet(viewer, original, ctx.now, ctx.app.consumer_key)
    return json_response(ctx.renderer().tweet(retweet))


def friendships_create(ctx):
    user = ctx.target_user()
    if user is None:
        return error_response(404, 108, 'Cannot find specified user.')
    if user.id == ctx.viewer.id:
        return error_response(403, 158, "You can't follow yourself.")
    if user.suspended:
        return error_response(403, 63, 'User has been suspended.')
    ctx.world.set_follow(ctx.viewer, user, True)
    return json_response(ctx.renderer().user(user, with_status=True))


def friendships_destroy(ctx):
    user = ctx.target_user()
    if user is None:
        return error_response(404, 108, 'Cannot find specified user.')
    ctx.world.set_follow(ctx.viewer, user, False)
    return json_response(ctx.renderer().user(user, with_status=True))


# Routing -----------------------------------------------------------------------------------

# (methods, path pattern, handler, rate-limit family and limit per 15 minutes or None)
ROUTES = [
    (('GET',), r'/1\.1/statuses/home_timeline\.json', home_timeline, ('statuses', 15)),
    (('GET',), r'/1\.1/statuses/mentions_timeline\.json', mentions_timeline, ('statuses', 75)),
    (('GET',), r'/1\.1/statuses/user_timeline\.json', user_timeline, ('statuses', 900)),
    (('GET',), r'/1\.1/statuses/show\.json', statuses_show, ('statuses', 900)),
    (('GET',), r'/1\.1/users/show\.json', users_show, ('users', 900)),
    (('GET',), r'/1\.1/users/search\.json', users_search, ('users', 900)),
    (('GET',), r'/1\.1/search/tweets\.json', search_tweets, ('search', 180)),
    (('GET',), r'/1\.1/account/verify_credentials\.json', verify_credentials, ('account', 75)),
    (('POST',), r'/1\.1/statuses/update\.json', statuses_update, None),
    (('POST',), r'/1\.1/statuses/retweet/(\d+)\.json', statuses_retweet, None),
    (('POST',), r'/1\.1/friendships/create\.json', friendships_create, None),
    (('POST', 'DELETE'), r'/1\.1/friendships/destroy\.json', friendships_destroy, None),
]
_COMPILED = [(methods, re.compile(pattern), handler, limit)
             for methods, pattern, handler, limit in ROUTES]


def route(method, path):
    """(handler, match, limit) for a known endpoint and method, else None."""
    for methods, pattern, handler, limit in _COMPILED:
        match = pattern.fullmatch(path)
        if match and method in methods:
            return handler, match, limit
    return None


class RateLimits:
    """Requests per token and endpoint in 15-minute windows, reported in x-rate-limit-*
    headers; refused with 429 only when enforcing is switched on."""

    def __init__(self):
        self._lock = threading.Lock()
        self._windows = {}

    def clear(self):
        with self._lock:
            self._windows.clear()

    def count(self, token_key, path, limit, now):
        """Returns (allowed, headers)."""
        with self._lock:
            start, used = self._windows.get((token_key, path), (now, 0))
            if now - start >= RATE_WINDOW:
                start, used = now, 0
            used += 1
            self._windows[(token_key, path)] = (start, used)
        headers = [('x-rate-limit-limit', str(limit)),
                   ('x-rate-limit-remaining', str(max(limit - used, 0))),
                   ('x-rate-limit-reset', str(int(start + RATE_WINDOW)))]
        return used <= limit, headers


def handle(service, request, verdict, found):
    handler, match, limit = found
    ctx = Context(service, request, verdict, match)
    if ctx.viewer is None:
        return error_response(401, 89, 'Invalid or expired token.')
    headers = []
    if limit is not None:
        allowed, headers = service.rates.count(verdict.token.key, request.path, limit[1], ctx.now)
        if not allowed and service.settings['enforce_rate_limits']:
            return error_response(429, 88, 'Rate limit exceeded', headers)
    response = handler(ctx)
    response.headers.extend(headers)
    response.headers.append(('x-access-level', 'read-write'))
    return response
