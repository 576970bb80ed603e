"""Acting on one tweet: showing it, liking and unliking it, undoing a retweet, deleting it."""

from .endpoint_context import flag, number
from .messages import error_response, json_response

NOT_FOUND = (404, 144, 'No status found with that ID.')
ALREADY_LIKED = (403, 139, 'You have already favorited this status.')
NOT_YOURS = (403, 183, "You may not delete another user's status.")


def _tweet_named(ctx, text):
    """The visible tweet with the id in the text, or None."""
    tweet_id = number(text)
    tweet = ctx.world.tweets.get(tweet_id) if tweet_id is not None else None
    if tweet is None or not ctx.visible(tweet):
        return None
    return tweet


def _path_or_query_id(ctx):
    """statuses/show/:id and statuses/show?id= name the tweet either way."""
    if ctx.match.groups():
        return ctx.match.group(1)
    return ctx.params.get('id')


def statuses_show(ctx):
    """With include_my_retweet, current_user_retweet names the reader's own retweet of it."""
    tweet = _tweet_named(ctx, _path_or_query_id(ctx))
    if tweet is None:
        return error_response(*NOT_FOUND)
    obj = ctx.renderer().tweet(tweet)
    if flag(ctx.params.get('include_my_retweet'), False):
        mine = ctx.world.retweet_by(ctx.viewer.id, ctx.world.original(tweet).id)
        if mine is not None:
            obj['current_user_retweet'] = {'id': mine.id, 'id_str': str(mine.id)}
    return json_response(obj)


def favorites_create(ctx):
    """A like of a retweet likes the tweet retweeted; the answer is that tweet, liked."""
    tweet = _tweet_named(ctx, ctx.params.get('id'))
    if tweet is None:
        return error_response(*NOT_FOUND)
    original = ctx.world.original(tweet)
    pair = (ctx.viewer.id, original.id)
    if pair in ctx.world.likes:
        return error_response(*ALREADY_LIKED)
    ctx.world.likes.add(pair)
    return json_response(ctx.renderer().tweet(original))


def favorites_destroy(ctx):
    """A tweet the reader does not like is not found, as the service answered."""
    tweet = _tweet_named(ctx, ctx.params.get('id'))
    if tweet is None:
        return error_response(*NOT_FOUND)
    original = ctx.world.original(tweet)
    pair = (ctx.viewer.id, original.id)
    if pair not in ctx.world.likes:
        return error_response(*NOT_FOUND)
    ctx.world.likes.discard(pair)
    return json_response(ctx.renderer().tweet(original))


def _remove(world, tweet):
    tweet.deleted = True
    world.destroyed.append(tweet.id)


def statuses_unretweet(ctx):
    """Takes the reader's retweet of the tweet back, named by the tweet's id or the
    retweet's; the answer is the original tweet, also when there was no retweet to take back."""
    tweet = _tweet_named(ctx, ctx.match.group(1))
    if tweet is None:
        return error_response(*NOT_FOUND)
    original = ctx.world.original(tweet)
    mine = ctx.world.retweet_by(ctx.viewer.id, original.id)
    if mine is not None:
        _remove(ctx.world, mine)
    return json_response(ctx.renderer().tweet(original))


def statuses_destroy(ctx):
    """Deletes one of the reader's tweets or retweets; the answer is the tweet as it was."""
    tweet = _tweet_named(ctx, ctx.match.group(1))
    if tweet is None:
        return error_response(*NOT_FOUND)
    if tweet.user_id != ctx.viewer.id:
        return error_response(*NOT_YOURS)
    answer = ctx.renderer().tweet(tweet)
    _remove(ctx.world, tweet)
    return json_response(answer)
