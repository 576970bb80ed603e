"""The tweet search's query language: words, "phrases", #tags, @names, from:, to:,
filter:links/media/images/retweets, -term and OR. Matching is by words of the typed text
(and link addresses), without relevance."""

import re

_TERM_RE = re.compile(r'(-?)"([^"]*)"|(\S+)')
_WORD_RE = re.compile(r'[#@$]?\w+')


def parse(query):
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


def matches(world, tweet, clauses):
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
