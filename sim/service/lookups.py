"""Single users, and the two searches (a single tweet: tweet_actions.py)."""

import urllib.parse

from . import search_query
from .endpoint_context import number
from .messages import error_response, json_response

SEARCH_DAYS = 7  # the tweet search reached back about a week
USER_SEARCH_RESULTS = 1000  # the user search looked no further
USER_SEARCH_PAGES = 51  # a higher page number was refused whatever the count


def users_show(ctx):
    user = ctx.target_user()
    if user is None:
        return error_response(404, 50, 'User not found.')
    if user.suspended:
        return error_response(403, 63, 'User has been suspended.')
    return json_response(ctx.renderer().user(user, with_status=True))


def verify_credentials(ctx):
    return json_response(ctx.renderer().user(ctx.viewer, with_status=True))


def _quote(text):
    return urllib.parse.quote(text, safe='')


def search_tweets(ctx):
    query = ctx.params.get('q', '').strip()
    if not query:
        return error_response(400, 25, 'Query parameters are missing.')
    world = ctx.world
    clauses = search_query.parse(query)
    horizon = world.now(ctx.now) - SEARCH_DAYS * 86400
    entries = world.newest_first(lambda t: t.created_at >= horizon and ctx.visible(t) and
                                 search_query.matches(world, t, clauses))
    count = ctx.count(15, 100)
    max_id = number(ctx.params.get('max_id'))
    since_id = number(ctx.params.get('since_id'))
    page = [t for t in entries if (max_id is None or t.id <= max_id) and
            (since_id is None or t.id > since_id)][:count]
    render = ctx.renderer()
    statuses = []
    for tweet in page:
        obj = render.tweet(tweet)
        obj['metadata'] = {'iso_language_code': world.original(tweet).lang,
                           'result_type': 'recent'}
        statuses.append(obj)
    since_id = since_id or 0
    newest = page[0].id if page else 0
    metadata = {'completed_in': 0.021, 'max_id': newest, 'max_id_str': str(newest),
                'query': _quote(query), 'count': count, 'since_id': since_id,
                'since_id_str': str(since_id),
                'refresh_url': '?since_id=%d&q=%s&include_entities=1' % (newest, _quote(query))}
    if len(page) == count and entries and page[-1].id != entries[-1].id:
        metadata['next_results'] = '?max_id=%d&q=%s&count=%d&include_entities=1' % (
            page[-1].id - 1, _quote(query), count)
    return json_response({'statuses': statuses, 'search_metadata': metadata})


def users_search(ctx):
    query = ctx.params.get('q', '').strip().lower()
    if not query:
        return error_response(400, 25, 'Query parameters are missing.')
    page = max(1, number(ctx.params.get('page')) or 1)
    if page > USER_SEARCH_PAGES:
        return error_response(400, 44, 'Invalid value %d for parameter page parameter is '
                                       'invalid.' % page)
    world = ctx.world
    words = query.lstrip('@').split()
    found = [u for u in world.users.values() if not u.suspended and
             all(w in u.screen_name.lower() or w in u.name.lower() for w in words)]
    found.sort(key=lambda u: (u.screen_name.lower() != query.lstrip('@'),
                              -world.followers_count(u), u.id))
    found = found[:USER_SEARCH_RESULTS]
    count = ctx.count(20, 20)
    chosen = found[(page - 1) * count:page * count]
    if not chosen:
        chosen = found[:count]  # past its last page the service answered the first again
    render = ctx.renderer()
    return json_response([render.user(u, with_status=True) for u in chosen])
