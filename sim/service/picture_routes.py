"""Profile pictures and photos (and the stills of videos and animated pictures)."""

import re

from . import pictures
from .messages import Response
from .render import PROFILE_VARIANTS, media_key, profile_picture_code

_PROFILE_RE = re.compile(r'/profile_images/(\d+)/([A-Za-z0-9]+?)(_normal|_bigger|_mini|_400x400)?'
                         r'\.png')
_SIZE = r'(?::(thumb|small|medium|large|orig))?'
_MEDIA_RE = re.compile(r'/media/([A-Za-z0-9]{15})\.png' + _SIZE)
_VIDEO_RE = re.compile(r'/ext_tw_video_thumb/\d+/pu/img/([A-Za-z0-9]{15})\.png' + _SIZE)
_GIF_RE = re.compile(r'/tweet_video_thumb/([A-Za-z0-9]{15})\.png' + _SIZE)

PICTURE_PREFIXES = ('/profile_images/', '/media/', '/ext_tw_video_thumb/', '/tweet_video_thumb/')


def is_picture_path(path):
    return path.startswith(PICTURE_PREFIXES)


def _media_index(world):
    cached = getattr(world, '_picture_index', None)
    if cached is not None and cached[0] == len(world.tweets):
        return cached[1]
    index = {}
    for tweet in world.tweets.values():
        for number, item in enumerate(tweet.media):
            index[media_key(tweet.id, number)] = item
    world._picture_index = (len(world.tweets), index)
    return index


def _fit(width, height, longest):
    scale = min(1.0, float(longest) / max(width, height))
    return max(1, int(width * scale)), max(1, int(height * scale))


def picture(world, path):
    """The PNG response for a picture address, or a 404 for an unknown one."""
    match = _PROFILE_RE.fullmatch(path)
    if match:
        number, code, variant = int(match.group(1)), match.group(2), match.group(3) or ''
        if code == profile_picture_code(number) and any(
                u.picture == number for u in world.users.values()):
            side = PROFILE_VARIANTS[variant]
            return _png('profile/%d%s' % (number, variant), side, side)
        return _missing()
    for pattern, kind in ((_MEDIA_RE, 'photo'), (_VIDEO_RE, 'video'), (_GIF_RE, 'animated_gif')):
        match = pattern.fullmatch(path)
        if not match:
            continue
        item = _media_index(world).get(match.group(1))
        if item is None or item.kind != kind:
            return _missing()
        size = match.group(2) or ''
        if size == 'thumb':
            width, height = 150, 150
        else:
            width, height = _fit(item.width, item.height, 340 if size == 'small' else 480)
        return _png('media/%s:%s' % (match.group(1), size), width, height)
    return _missing()


def _png(key, width, height):
    return Response(200, pictures.png(key, width, height), 'image/png',
                    [('cache-control', 'max-age=604800, must-revalidate'),
                     ('access-control-allow-origin', '*')])


def _missing():
    return Response(404, b'', 'text/html;charset=utf-8')
