"""The REST API v1.1: which endpoint answers a path and method, and the rate limits around
it. The endpoints themselves live in timelines.py, lookups.py and writes.py."""

import re

from . import lookups, rate_limits, timelines, tweet_actions, writes
from .endpoint_context import Context
from .messages import error_response

READS = ('GET', 'HEAD')
WRITES = ('POST',)

# (methods, path pattern, handler, rate-limit window)
ROUTES = [
    (READS, r'/1\.1/statuses/home_timeline\.json', timelines.home_timeline,
     rate_limits.HOME_TIMELINE),
    (READS, r'/1\.1/statuses/mentions_timeline\.json', timelines.mentions_timeline,
     rate_limits.MENTIONS_TIMELINE),
    (READS, r'/1\.1/statuses/user_timeline\.json', timelines.user_timeline,
     rate_limits.USER_TIMELINE),
    (READS, r'/1\.1/statuses/show\.json', tweet_actions.statuses_show,
     rate_limits.STATUSES_SHOW),
    (READS, r'/1\.1/statuses/show/(\d+)\.json', tweet_actions.statuses_show,
     rate_limits.STATUSES_SHOW),
    (READS, r'/1\.1/users/show\.json', lookups.users_show, rate_limits.USERS_SHOW),
    (READS, r'/1\.1/users/search\.json', lookups.users_search, rate_limits.USERS_SEARCH),
    (READS, r'/1\.1/search/tweets\.json', lookups.search_tweets, rate_limits.SEARCH_TWEETS),
    (READS, r'/1\.1/account/verify_credentials\.json', lookups.verify_credentials,
     rate_limits.VERIFY_CREDENTIALS),
    (WRITES, r'/1\.1/statuses/update\.json', writes.statuses_update, rate_limits.UPDATES),
    (WRITES, r'/1\.1/statuses/retweet/(\d+)\.json', writes.statuses_retweet,
     rate_limits.UPDATES),
    (WRITES, r'/1\.1/friendships/create\.json', writes.friendships_create, rate_limits.FOLLOWS),
    (WRITES, r'/1\.1/friendships/destroy\.json', writes.friendships_destroy, None),
    (WRITES, r'/1\.1/favorites/create\.json', tweet_actions.favorites_create, None),
    (WRITES, r'/1\.1/favorites/destroy\.json', tweet_actions.favorites_destroy, None),
    (WRITES, r'/1\.1/statuses/unretweet/(\d+)\.json', tweet_actions.statuses_unretweet, None),
    (WRITES, r'/1\.1/statuses/destroy/(\d+)\.json', tweet_actions.statuses_destroy, None),
]
_COMPILED = [(methods, re.compile(pattern), handler, window)
             for methods, pattern, handler, window in ROUTES]

NOT_FOUND = (404, 34, 'Sorry, that page does not exist.')
_WRONG_METHOD = {READS: 'This method requires a GET or HEAD.',
                 WRITES: 'This method requires a POST.'}


def route(method, path):
    """(handler, match, window) for a known endpoint and method; an error response for a
    known endpoint called with another method (400, code 86) or an unknown path (404)."""
    for methods, pattern, handler, window in _COMPILED:
        match = pattern.fullmatch(path)
        if match is None:
            continue
        if method not in methods:
            return error_response(400, 86, _WRONG_METHOD[methods])
        return handler, match, window
    return error_response(*NOT_FOUND)


def handle(service, request, verdict, found):
    handler, match, window = found
    ctx = Context(service, request, verdict, match)
    if ctx.viewer is None:
        return error_response(401, 89, 'Invalid or expired token.')
    headers = []
    if window is not None:
        allowed, headers = service.rates.count(verdict.token.key, window, ctx.now)
        if not allowed and service.settings['enforce_rate_limits']:
            return window.refusal(headers)
    response = handler(ctx)
    response.headers.extend(headers)
    response.headers.append(('x-access-level', 'read-write'))
    return response
