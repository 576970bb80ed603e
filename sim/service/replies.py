"""Replies as the service took them: the tweet a new status answers, and the names that
auto_populate_reply_metadata puts before the typed text."""

import re

from .endpoint_context import number
from .messages import error_response
from .tweet_text import split_text

REPLY_REFUSED = (403, 385,
                 'You attempted to reply to a Tweet that is deleted or not visible to you.')

_LEADING_NAMES = re.compile(r'(?:[@\uff20]([A-Za-z0-9_]{1,15})\s+)*')


def reply_target(ctx):
    """(the tweet answered, or None when the status answers none; a refusal or None).
    A reply to a tweet that is gone or hidden from the author is refused, as the service
    refused it."""
    asked = ctx.params.get('in_reply_to_status_id')
    if not asked:
        return None, None
    replied = ctx.world.tweets.get(number(asked) or 0)
    if replied is None or not ctx.visible(replied):
        return None, error_response(*REPLY_REFUSED)
    return ctx.world.original(replied), None


def _typed_leading_names(text):
    leading = _LEADING_NAMES.match(text).group(0)
    return {name.lower() for name in re.findall(r'[@\uff20]([A-Za-z0-9_]{1,15})', leading)}


def leading_mentions(world, replied, author, text):
    """"@name " for the author of the answered tweet and every user it mentions, in that
    order, each once; the replying author and names the text already starts with are left
    out."""
    names = [world.users[replied.user_id]]
    for piece in split_text(replied.text, '', world.user_by_name):
        if piece.kind == 'mention':
            names.append(piece.data['user'])
    typed = _typed_leading_names(text)
    prefix = []
    seen = set()
    for user in names:
        key = user.screen_name.lower()
        if user.id == author.id or key in seen or key in typed:
            continue
        seen.add(key)
        prefix.append('@' + user.screen_name + ' ')
    return ''.join(prefix)
