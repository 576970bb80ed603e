"""Posting, retweeting, following and unfollowing."""

import unicodedata

from . import replies
from .endpoint_context import flag
from .messages import error_response, json_response
from .tweet_length import MAX_WEIGHTED_LENGTH, weighted_length


def statuses_update(ctx):
    world, viewer = ctx.world, ctx.viewer
    status = ctx.params.get('status')
    if status is None or status == '':
        return error_response(403, 170, 'Missing required parameter: status.')
    replied, refusal = replies.reply_target(ctx)
    if refusal is not None:
        return refusal
    text = unicodedata.normalize('NFC', status)
    # The names the service puts in front do not count against the length.
    if weighted_length(text) > MAX_WEIGHTED_LENGTH:
        return error_response(403, 186, 'Tweet needs to be a bit shorter.')
    populate = replied is not None and flag(ctx.params.get('auto_populate_reply_metadata'), False)
    prefix = replies.leading_mentions(world, replied, viewer, text) if populate else ''
    text = prefix + text
    if any(t.user_id == viewer.id and not t.retweet_of and not t.deleted and t.text == text
           for t in world.tweets.values()):
        return error_response(403, 187, 'Status is a duplicate.')
    reply_id = 0
    if replied is not None:
        author = world.users[replied.user_id]
        if populate or ('@' + author.screen_name.lower()) in text.lower():
            reply_id = replied.id
    tweet = world.add_status(viewer, text, ctx.now, ctx.app.consumer_key, reply_id, len(prefix))
    return json_response(ctx.renderer().tweet(tweet))


def statuses_retweet(ctx):
    world, viewer = ctx.world, ctx.viewer
    tweet = world.tweets.get(int(ctx.match.group(1)))
    if tweet is None or not ctx.visible(tweet):
        return error_response(404, 144, 'No status found with that ID.')
    original = world.original(tweet)
    if world.users[original.user_id].protected:
        return error_response(403, 328, 'Retweet is not permissible for this status.')
    if world.retweet_by(viewer.id, original.id) is not None:
        return error_response(403, 327, 'You have already retweeted this Tweet.')
    retweet = world.add_retweet(viewer, original, ctx.now, ctx.app.consumer_key)
    return json_response(ctx.renderer().tweet(retweet))


def friendships_create(ctx):
    """Following a protected user sends a request: the answer says follow_request_sent."""
    user = ctx.target_user()
    if user is None:
        return error_response(404, 108, 'Cannot find specified user.')
    if user.id == ctx.viewer.id:
        return error_response(403, 158, "You can't follow yourself.")
    if user.suspended:
        return error_response(403, 63, 'User has been suspended.')
    if ctx.world.follow_request_sent(ctx.viewer.id, user.id):
        return error_response(403, 160, "You've already requested to follow %s." %
                              user.screen_name)
    ctx.world.set_follow(ctx.viewer, user, True)
    return json_response(ctx.renderer().user(user, with_status=True))


def friendships_destroy(ctx):
    user = ctx.target_user()
    if user is None:
        return error_response(404, 108, 'Cannot find specified user.')
    ctx.world.set_follow(ctx.viewer, user, False)
    return json_response(ctx.renderer().user(user, with_status=True))
