"""Tweet texts as the service sent them: links wrapped as t.co addresses, "&", "<" and ">"
escaped, and entities whose indices count Unicode code points of the escaped text."""

import hashlib
import re
from dataclasses import dataclass, field

SHORT_LINK_LENGTH = 23  # every t.co address is this long, and counts so in a tweet's length
COMPAT_LENGTH = 140  # texts longer than this are cut in the non-extended (compat) form

_URL_RE = re.compile(r'https?://[^\s<>"\u3000]+', re.IGNORECASE)
_URL_TRAILING = '.,:;!?\'")]}\u2026'
_ENTITY_RE = re.compile(
    r'(?P<mention>(?<![A-Za-z0-9_!@#$%&*])[@\uff20](?P<name>[A-Za-z0-9_]{1,15})'
    r'(?![A-Za-z0-9_@\uff20]))'
    r'|(?P<hashtag>(?<![\w&#\uff03])[#\uff03](?P<tag>\w*[^\W\d_]\w*))'
    r'|(?P<symbol>(?<![\w$])\$(?P<sym>[A-Za-z]{1,6})(?![\w]))')

_BASE62 = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'


def escape(text):
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def base62_code(seed, length):
    """A stable code of letters and digits derived from the seed text."""
    number = int.from_bytes(hashlib.sha256(seed.encode('utf-8')).digest(), 'big')
    chars = []
    for _ in range(length):
        number, digit = divmod(number, 62)
        chars.append(_BASE62[digit])
    return ''.join(chars)


def short_link(seed):
    return 'https://t.co/' + base62_code(seed, 10)


def display_url(expanded):
    shown = re.sub(r'^https?://(www\.)?', '', expanded, flags=re.IGNORECASE)
    return shown if len(shown) <= 26 else shown[:25] + '\u2026'


@dataclass
class Piece:
    """One run of a tweet's text: plain text, a wrapped link, a mention, a hashtag or a cashtag."""
    kind: str
    raw: str  # as the author typed it (for a link: the t.co address)
    data: dict = field(default_factory=dict)


def find_links(text):
    """(start, end) of every http(s) address typed in the text, trailing punctuation left out."""
    spans = []
    for match in _URL_RE.finditer(text):
        end = match.end()
        while end > match.start() and text[end - 1] in _URL_TRAILING:
            end -= 1
        if end - match.start() > len('https://'):
            spans.append((match.start(), end))
    return spans


def split_text(text, link_seed, users_by_name):
    """Splits a typed text into pieces; links get t.co addresses derived from link_seed."""
    pieces = []

    def plain(start, end):
        pos = start
        for match in _ENTITY_RE.finditer(text, start, end):
            if match.start() > pos:
                pieces.append(Piece('text', text[pos:match.start()]))
            if match.group('mention'):
                user = users_by_name(match.group('name'))
                if user is None:
                    pieces.append(Piece('text', match.group(0)))
                else:
                    pieces.append(Piece('mention', match.group(0), {'user': user}))
            elif match.group('hashtag'):
                pieces.append(Piece('hashtag', match.group(0), {'text': match.group('tag')}))
            else:
                pieces.append(Piece('symbol', match.group(0), {'text': match.group('sym')}))
            pos = match.end()
        if end > pos:
            pieces.append(Piece('text', text[pos:end]))

    pos = 0
    for number, (start, end) in enumerate(find_links(text)):
        plain(pos, start)
        expanded = text[start:end]
        pieces.append(Piece('url', short_link('%s/%d' % (link_seed, number)),
                            {'expanded_url': expanded, 'display_url': display_url(expanded)}))
        pos = end
    plain(pos, len(text))
    return pieces


def unescaped_length(pieces):
    return sum(len(p.raw) for p in pieces)


@dataclass
class RenderedText:
    text: str  # escaped, as sent
    entities: dict
    display_range: list
    media_indices: list  # indices of the media link, or None


def render(pieces, media_link=None, user_entity=None):
    """Joins the pieces into the escaped text and computes the entities over it.

    media_link: the t.co address of the tweet's media, appended after a blank as the
    service did; display_range then ends before that blank.
    user_entity: turns a mentioned user into its entity dict.
    """
    out = []
    pos = 0
    entities = {'hashtags': [], 'symbols': [], 'user_mentions': [], 'urls': []}
    for piece in pieces:
        shown = escape(piece.raw)
        start, pos = pos, pos + len(shown)
        out.append(shown)
        if piece.kind == 'url':
            entities['urls'].append({'url': piece.raw, 'expanded_url': piece.data['expanded_url'],
                                     'display_url': piece.data['display_url'],
                                     'indices': [start, pos]})
        elif piece.kind == 'mention':
            entity = dict(user_entity(piece.data['user'])) if user_entity else {}
            entity['indices'] = [start, pos]
            entities['user_mentions'].append(entity)
        elif piece.kind in ('hashtag', 'symbol'):
            key = 'hashtags' if piece.kind == 'hashtag' else 'symbols'
            entities[key].append({'text': piece.data['text'], 'indices': [start, pos]})
    display_range = [0, pos]
    media_indices = None
    if media_link:
        if pos > 0:
            out.append(' ')
            pos += 1
        media_indices = [pos, pos + len(media_link)]
        out.append(media_link)
    return RenderedText(''.join(out), entities, display_range, media_indices)


def cut_for_compat(pieces, budget):
    """The leading pieces whose typed length fits the budget; a plain run may be cut short,
    at a blank when there is one. Entities that do not fit whole are left out."""
    kept = []
    used = 0
    for piece in pieces:
        if used + len(piece.raw) <= budget:
            kept.append(piece)
            used += len(piece.raw)
            continue
        if piece.kind == 'text':
            room = piece.raw[:budget - used]
            blank = room.rfind(' ')
            if blank > 0:
                room = room[:blank]
            if room:
                kept.append(Piece('text', room))
        break
    if kept and kept[-1].kind == 'text':
        kept[-1] = Piece('text', kept[-1].raw.rstrip())
    return kept
