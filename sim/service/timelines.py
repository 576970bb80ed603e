"""The three timelines and how the service cut them into pages.

A page is made as the service made it: of the newest entries the timeline reaches back to
(800 for the home and mentions timelines, 3,200 for a user's), those with
since_id < id <= max_id, the first `count` of them; only then are deleted tweets and tweets
the reader may not see (suspended authors, protected authors not followed) taken out, and
after those the replies or retweets a request excludes. So a page can come back shorter than
asked, or empty, in the middle of a timeline.
"""

from .endpoint_context import flag, number
from .messages import error_response, json_response
from .tweet_text import split_text

HOME_REACH = 800
MENTIONS_REACH = 800
USER_REACH = 3200

NOT_FOUND = (404, 34, 'Sorry, that page does not exist.')


def page_of(ctx, entries, reach, default_count, cap):
    """The tweets of one page of entries (newest first), before replies and retweets are
    excluded."""
    max_id = number(ctx.params.get('max_id'))
    since_id = number(ctx.params.get('since_id'))
    page = [t for t in entries[:reach] if (max_id is None or t.id <= max_id) and
            (since_id is None or t.id > since_id)]
    return [t for t in page[:ctx.count(default_count, cap)] if ctx.visible(t)]


def _excluded(page, params):
    if flag(params.get('exclude_replies'), False):
        page = [t for t in page if not t.in_reply_to]
    if not flag(params.get('include_rts'), True):
        page = [t for t in page if not t.retweet_of]
    return page


def _answer(ctx, page):
    render = ctx.renderer()
    return json_response([render.tweet(t) for t in page])


def home_timeline(ctx):
    world, viewer = ctx.world, ctx.viewer
    entries = world.newest_first(lambda t: t.user_id == viewer.id or
                                 world.is_following(viewer.id, t.user_id))
    return _answer(ctx, _excluded(page_of(ctx, entries, HOME_REACH, 20, 200), ctx.params))


def _mentions(world, tweet, user):
    if tweet.retweet_of:
        return False
    for piece in split_text(tweet.text, '', world.user_by_name):
        if piece.kind == 'mention' and piece.data['user'].id == user.id:
            return True
    return False


def mentions_timeline(ctx):
    world, viewer = ctx.world, ctx.viewer
    entries = world.newest_first(lambda t: _mentions(world, t, viewer))
    return _answer(ctx, page_of(ctx, entries, MENTIONS_REACH, 20, 200))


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
    return _answer(ctx, _excluded(page_of(ctx, entries, USER_REACH, 20, 200), ctx.params))
