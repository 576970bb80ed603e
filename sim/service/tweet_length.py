"""The length the service limited a tweet by ("weighted length"), counted by its published
rules: the text normalised to NFC; each link counts 23, the length of its t.co form; each
emoji sequence counts 2 as a whole; every other code point counts 1 in U+0000..U+10FF,
U+2000..U+200D, U+2010..U+201F and U+2032..U+2037 and 2 elsewhere.

Links are found as the service found them in a typed text: "http://" or "https://" and a
host, or a bare host name under a known top-level domain (a country code only with a path);
see link_spans."""

import bisect
import unicodedata

from .tweet_text import SHORT_LINK_LENGTH as LINK_LENGTH

MAX_WEIGHTED_LENGTH = 280

_SINGLE_WEIGHT_RANGES = ((0x0000, 0x10FF), (0x2000, 0x200D), (0x2010, 0x201F), (0x2032, 0x2037))

# Pictographs that can carry modifiers and be joined into a sequence; regional indicators
# and skin tones are parts of sequences, never their start.
_PICTOGRAPHS = (
    (0x00A9, 0x00A9), (0x00AE, 0x00AE), (0x203C, 0x203C), (0x2049, 0x2049),
    (0x2122, 0x2122), (0x2139, 0x2139), (0x2194, 0x2199), (0x21A9, 0x21AA),
    (0x231A, 0x231B), (0x2328, 0x2328), (0x2388, 0x2388), (0x23CF, 0x23CF),
    (0x23E9, 0x23F3), (0x23F8, 0x23FA), (0x24C2, 0x24C2), (0x25AA, 0x25AB),
    (0x25B6, 0x25B6), (0x25C0, 0x25C0), (0x25FB, 0x25FE), (0x2600, 0x27BF),
    (0x2934, 0x2935), (0x2B05, 0x2B07), (0x2B1B, 0x2B1C), (0x2B50, 0x2B50),
    (0x2B55, 0x2B55), (0x3030, 0x3030), (0x303D, 0x303D), (0x3297, 0x3297),
    (0x3299, 0x3299), (0x1F000, 0x1F1E5), (0x1F200, 0x1F3FA), (0x1F400, 0x1FAFF),
    (0x1FC00, 0x1FFFD),
)
_PICTOGRAPH_STARTS = [first for first, _ in _PICTOGRAPHS]

_JOINER = '\u200d'
_KEYCAP = '\u20e3'
_EMOJI_PRESENTATION = '\ufe0f'

GENERIC_DOMAINS = frozenset(
    'aero app asia biz blog cat cloud club com coop dev edu email gov info int jobs media mil '
    'mobi museum name net news online org page post pro shop site social store tech tel top '
    'travel xyz'.split())
COUNTRY_CODE_DOMAINS = frozenset(
    'ac ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bm bn bo br '
    'bs bt bw by bz ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do dz '
    'ec ee eg er es et eu fi fj fk fm fo fr ga gb gd ge gf gg gh gi gl gm gn gp gq gr gs gt gu '
    'gw gy hk hm hn hr ht hu id ie il im in io iq ir is it je jm jo jp ke kg kh ki km kn kp kr '
    'kw ky kz la lb lc li lk lr ls lt lu lv ly ma mc md me mg mh mk ml mm mn mo mp mq mr ms mt '
    'mu mv mw mx my mz na nc ne nf ng ni nl no np nr nu nz om pa pe pf pg ph pk pl pm pn pr ps '
    'pt pw py qa re ro rs ru rw sa sb sc sd se sg sh si sk sl sm sn so sr ss st su sv sx sy sz '
    'tc td tf tg th tj tk tl tm tn to tr tt tv tw tz ua ug uk us uy uz va vc ve vg vi vn vu wf '
    'ws ye yt za zm zw'.split())


def weighted_length(text):
    text = unicodedata.normalize('NFC', text)
    total = 0
    pos = 0
    for start, end in link_spans(text):
        total += _weight_without_links(text[pos:start]) + LINK_LENGTH
        pos = end
    return total + _weight_without_links(text[pos:])


def code_point_weight(ch):
    code = ord(ch)
    return 1 if any(low <= code <= high for low, high in _SINGLE_WEIGHT_RANGES) else 2


def _weight_without_links(text):
    total = 0
    i = 0
    while i < len(text):
        sequence = emoji_sequence_length(text, i)
        if sequence:
            total += 2
            i += sequence
        else:
            total += code_point_weight(text[i])
            i += 1
    return total


# Emoji sequences

def is_pictograph(ch):
    code = ord(ch)
    at = bisect.bisect_right(_PICTOGRAPH_STARTS, code) - 1
    return at >= 0 and code <= _PICTOGRAPHS[at][1]


def _is_regional_indicator(ch):
    return 0x1F1E6 <= ord(ch) <= 0x1F1FF


def _is_modifier(ch):
    code = ord(ch)
    return (ch in (_EMOJI_PRESENTATION, '\ufe0e', _KEYCAP) or 0x1F3FB <= code <= 0x1F3FF
            or 0xE0020 <= code <= 0xE007F)


def _element_end(text, at):
    end = at + 1
    while end < len(text) and _is_modifier(text[end]):
        end += 1
    return end


def emoji_sequence_length(text, at):
    """Code points of the emoji sequence of two or more that begins at `at`, else 0."""
    if at >= len(text):
        return 0
    first = text[at]
    if _is_regional_indicator(first):
        return 2 if at + 1 < len(text) and _is_regional_indicator(text[at + 1]) else 0
    if first in '0123456789#*':
        i = at + 1
        if i < len(text) and text[i] == _EMOJI_PRESENTATION:
            i += 1
        return i + 1 - at if i < len(text) and text[i] == _KEYCAP else 0
    if not is_pictograph(first):
        return 0
    end = _element_end(text, at)
    # A joiner binds pictograph to pictograph only; elsewhere it is a character of its own.
    while end + 1 < len(text) and text[end] == _JOINER and is_pictograph(text[end + 1]):
        end = _element_end(text, end + 1)
    return end - at if end - at >= 2 else 0


# Links

def _is_ascii_letter_or_digit(ch):
    return ch.isascii() and ch.isalnum()


def _is_host_char(ch):
    return _is_ascii_letter_or_digit(ch) or ch in '-_' or 0xC0 <= ord(ch) < 0x2000


def _may_precede_link(ch):
    return not _is_host_char(ch) and ch not in '@#$./'


def _is_path_char(ch):
    code = ord(ch)
    return not (code <= 0x20 or 0x7F <= code <= 0xA0) and code < 0x2000 and ch not in '<>"'


def _host_end(text, at):
    end = at
    while end < len(text) and (_is_host_char(text[end]) or text[end] == '.'):
        end += 1
    while end > at and text[end - 1] == '.':
        end -= 1
    return end


def _port_end(text, at):
    if at + 1 < len(text) and text[at] == ':' and text[at + 1] in '0123456789':
        end = at + 1
        while end < len(text) and text[end] in '0123456789':
            end += 1
        return end
    return at


def _path_end(text, at):
    if at >= len(text) or text[at] not in '/?#':
        return at
    end = at
    open_parentheses = 0
    while end < len(text) and _is_path_char(text[end]):
        open_parentheses += {'(': 1, ')': -1}.get(text[end], 0)
        end += 1
    while end > at and text[end - 1] in '.,:;!?\'")]}':
        if text[end - 1] == ')':
            if open_parentheses >= 0:
                break
            open_parentheses += 1
        end -= 1
    return end


def _scheme_link_end(text, at):
    lower = text[at:at + 8].lower()
    scheme = 8 if lower.startswith('https://') else 7 if lower.startswith('http://') else 0
    host = at + scheme
    if not scheme or host >= len(text) or not _is_host_char(text[host]):
        return at
    return _path_end(text, _port_end(text, _host_end(text, host)))


def _well_formed_labels(name):
    return all(label and label[0] != '-' and label[-1] != '-' for label in name.split('.'))


def _top_level_kind(label):
    if not (label.isascii() and label.isalpha()):
        return None
    label = label.lower()
    if label in GENERIC_DOMAINS:
        return 'generic'
    return 'country' if label in COUNTRY_CODE_DOMAINS else None


def _bare_link_end(text, at):
    if not _is_host_char(text[at]):
        return at
    host = text[at:_host_end(text, at)]
    label_end = len(host)
    while True:
        dot = host.rfind('.', 0, label_end)
        if dot <= 0:
            return at
        kind = _top_level_kind(host[dot + 1:label_end])
        if kind:
            name_end = at + label_end
            if not _well_formed_labels(host[:label_end]) or text[name_end:name_end + 1] == '@':
                return at
            port = _port_end(text, name_end)
            link_end = _path_end(text, port)
            has_path = link_end > port and text[port] == '/'
            return link_end if kind == 'generic' or has_path else at
        label_end = dot


def link_spans(text):
    """(start, end) of each link of the text, in order."""
    spans = []
    i = 0
    while i < len(text):
        if i > 0 and not _may_precede_link(text[i - 1]):
            i += 1
            continue
        end = _scheme_link_end(text, i)
        if end == i:
            end = _bare_link_end(text, i)
        if end > i:
            spans.append((i, end))
            i = end
        else:
            i += 1
    return spans
