"""Tweet and user objects in the shapes the REST API v1.1 sent, seen by one signed-in user."""

from .clock import twitter_date
from .tweet_text import (COMPAT_LENGTH, SHORT_LINK_LENGTH, Piece, base62_code, cut_for_compat,
                         display_url, render, short_link, split_text, unescaped_length)

PROFILE_VARIANTS = {'_normal': 48, '_bigger': 73, '_mini': 24, '_400x400': 400, '': 128}


def profile_picture_code(picture):
    return base62_code('profile/%d' % picture, 8)


def profile_picture_path(user, variant='_normal'):
    return '/profile_images/%d/%s%s.png' % (user.picture, profile_picture_code(user.picture),
                                             variant)


def media_key(tweet_id, number):
    return base62_code('media/%d/%d' % (tweet_id, number), 15)


def media_id(tweet_id, number):
    """Media ids are time-ordered like tweet ids and a little older than their tweet."""
    return tweet_id - ((number + 1) << 22)


def media_path(tweet_id, number, kind):
    key = media_key(tweet_id, number)
    if kind == 'video':
        return '/ext_tw_video_thumb/%d/pu/img/%s.png' % (media_id(tweet_id, number), key)
    if kind == 'animated_gif':
        return '/tweet_video_thumb/%s.png' % key
    return '/media/%s.png' % key


def _fit(width, height, longest):
    scale = min(1.0, float(longest) / max(width, height))
    return max(1, int(width * scale)), max(1, int(height * scale))


def _sizes(width, height):
    sizes = {'thumb': {'w': 150, 'h': 150, 'resize': 'crop'}}
    for name, longest in (('small', 680), ('medium', 1200), ('large', 2048)):
        w, h = _fit(width, height, longest)
        sizes[name] = {'w': w, 'h': h, 'resize': 'fit'}
    return sizes


def _aspect(width, height):
    a, b = width, height
    while b:
        a, b = b, a % b
    return [width // a, height // a]


class Renderer:
    """Builds response objects for one request.

    host: the address the client used (picture and video addresses point there);
    extended: tweet_mode=extended was asked for; entities: include_entities.
    """

    def __init__(self, world, viewer, host, extended=False, entities=True, trim_user=False):
        self.world = world
        self.viewer = viewer
        self.host = host
        self.extended = extended
        self.entities = entities
        self.trim_user = trim_user

    # Users ---------------------------------------------------------------------------------

    def user(self, user, with_status=False):
        world = self.world
        obj = {'id': user.id, 'id_str': str(user.id), 'name': user.name,
               'screen_name': user.screen_name, 'location': user.location}
        description = split_text(user.description, 'description/%d' % user.id, lambda n: None)
        described = render(description)
        obj['description'] = described.text
        obj['url'] = None
        url_entities = []
        if user.url:
            link = short_link('profile/%d' % user.id)
            obj['url'] = link
            url_entities.append({'url': link, 'expanded_url': user.url,
                                 'display_url': display_url(user.url),
                                 'indices': [0, SHORT_LINK_LENGTH]})
        if self.entities:
            obj['entities'] = {'description': {'urls': described.entities['urls']}}
            if user.url:
                obj['entities']['url'] = {'urls': url_entities}
        following = (self.viewer is not None and self.viewer.id != user.id and
                     world.is_following(self.viewer.id, user.id))
        picture = profile_picture_path(user)
        obj.update({
            'protected': user.protected,
            'followers_count': world.followers_count(user),
            'friends_count': world.friends_count(user),
            'listed_count': user.listed_count,
            'created_at': twitter_date(user.created_at),
            'favourites_count': user.favourites_count,
            'utc_offset': None, 'time_zone': None, 'geo_enabled': False,
            'verified': user.verified,
            'statuses_count': world.statuses_count(user),
            'lang': None, 'contributors_enabled': False, 'is_translator': False,
            'is_translation_enabled': False,
            'profile_background_color': 'C0DEED',
            'profile_background_image_url': None, 'profile_background_image_url_https': None,
            'profile_background_tile': False,
            'profile_image_url': 'http://' + self.host + picture,
            'profile_image_url_https': 'https://' + self.host + picture,
            'profile_link_color': '1DA1F2', 'profile_sidebar_border_color': 'C0DEED',
            'profile_sidebar_fill_color': 'DDEEF6', 'profile_text_color': '333333',
            'profile_use_background_image': True, 'has_extended_profile': False,
            'default_profile': True, 'default_profile_image': False,
            'following': following,
            'follow_request_sent': (self.viewer is not None and
                                    world.follow_request_sent(self.viewer.id, user.id)),
            'notifications': False,
            'translator_type': 'none'})
        if with_status and (self.viewer is None or world.shows_status_of(self.viewer, user)):
            latest = world.latest_tweet(user)
            if latest is not None:
                obj['status'] = self.tweet(latest, with_user=False)
        return obj

    def mention_entity(self, user):
        return {'screen_name': user.screen_name, 'name': user.name, 'id': user.id,
                'id_str': str(user.id)}

    # Tweets --------------------------------------------------------------------------------

    def _pieces(self, tweet):
        """The typed text of a tweet as pieces; a retweet reads "RT @author: " + original."""
        world = self.world
        original = world.original(tweet)
        pieces = split_text(original.text, 'link/%d' % original.id, world.user_by_name)
        if tweet.retweet_of:
            author = world.users[original.user_id]
            pieces = [Piece('text', 'RT '),
                      Piece('mention', '@' + author.screen_name, {'user': author}),
                      Piece('text', ': ')] + pieces
        return pieces

    def _media_entities(self, tweet, indices, link):
        world = self.world
        original = world.original(tweet)
        owner = world.users[original.user_id]
        items = []
        for number, item in enumerate(original.media):
            path = media_path(original.id, number, item.kind)
            ident = media_id(original.id, number)
            entity = {
                'id': ident, 'id_str': str(ident), 'indices': list(indices),
                'media_url': 'http://' + self.host + path,
                'media_url_https': 'https://' + self.host + path,
                'url': link, 'display_url': 'pic.twitter.com/' + link.rsplit('/', 1)[1],
                'expanded_url': 'https://twitter.com/%s/status/%d/%s/1' % (
                    owner.screen_name, original.id, 'photo' if item.kind == 'photo' else 'video'),
                'type': item.kind, 'sizes': _sizes(item.width, item.height)}
            if tweet.retweet_of:
                entity.update({'source_status_id': original.id,
                               'source_status_id_str': str(original.id),
                               'source_user_id': owner.id, 'source_user_id_str': str(owner.id)})
            if item.kind != 'photo':
                entity['video_info'] = self._video_info(original.id, number, item)
                entity['additional_media_info'] = {'monetizable': False}
            items.append(entity)
        return items

    def _video_info(self, tweet_id, number, item):
        key = media_key(tweet_id, number)
        aspect = _aspect(item.width, item.height)
        if item.kind == 'animated_gif':
            return {'aspect_ratio': aspect, 'variants': [
                {'bitrate': 0, 'content_type': 'video/mp4',
                 'url': 'https://%s/tweet_video/%s.mp4' % (self.host, key)}]}
        base = 'https://%s/ext_tw_video/%d/pu' % (self.host, media_id(tweet_id, number))
        w, h = _fit(item.width, item.height, 640)
        return {'aspect_ratio': aspect, 'duration_millis': item.duration_ms, 'variants': [
            {'bitrate': 832000, 'content_type': 'video/mp4',
             'url': '%s/vid/%dx%d/%s.mp4' % (base, w, h, key)},
            {'content_type': 'application/x-mpegURL', 'url': '%s/pl/%s.m3u8' % (base, key)}]}

    def _text_fields(self, tweet):
        world = self.world
        original = world.original(tweet)
        pieces = self._pieces(tweet)
        media_link = short_link('media/%d' % original.id) if original.media else None
        fields = {}
        full_length = unescaped_length(pieces) + (SHORT_LINK_LENGTH + 1 if media_link else 0)
        if not self.extended and full_length > COMPAT_LENGTH:
            # The non-extended form cut long texts and linked to the whole tweet.
            kept = cut_for_compat(pieces, COMPAT_LENGTH - 2 - SHORT_LINK_LENGTH)
            self_link = short_link('self/%d' % tweet.id)
            cut = render(kept + [Piece('text', '\u2026 '), Piece('url', self_link, {
                'expanded_url': 'https://twitter.com/i/web/status/%d' % tweet.id,
                'display_url': display_url('https://twitter.com/i/web/status/%d' % tweet.id)})],
                user_entity=self.mention_entity)
            fields['text'] = cut.text
            fields['truncated'] = True
            if self.entities:
                fields['entities'] = cut.entities
            return fields
        shown = render(pieces, media_link, self.mention_entity)
        if self.extended:
            fields['full_text'] = shown.text
            fields['truncated'] = False
            # A reply's leading mentions are names and blanks: escaping leaves their length.
            fields['display_text_range'] = [min(tweet.display_start, shown.display_range[1]),
                                            shown.display_range[1]]
        else:
            fields['text'] = shown.text
            fields['truncated'] = False
        if self.entities:
            entities = shown.entities
            if media_link:
                media = self._media_entities(tweet, shown.media_indices, media_link)
                first = dict(media[0])
                if first['type'] != 'photo':
                    # The plain entities carried the still picture of a video as a photo.
                    first['type'] = 'photo'
                    first.pop('video_info', None)
                    first.pop('additional_media_info', None)
                entities['media'] = [first]
                fields['entities'] = entities
                fields['extended_entities'] = {'media': media}
            else:
                fields['entities'] = entities
        return fields

    def tweet(self, tweet, with_user=True):
        world = self.world
        original = world.original(tweet)
        author = world.users[tweet.user_id]
        obj = {'created_at': twitter_date(tweet.created_at), 'id': tweet.id,
               'id_str': str(tweet.id)}
        obj.update(self._text_fields(tweet))
        obj['source'] = tweet.source
        reply = world.tweets.get(tweet.in_reply_to) if tweet.in_reply_to else None
        if reply is not None:
            reply_user = world.users[reply.user_id]
            obj.update({'in_reply_to_status_id': reply.id,
                        'in_reply_to_status_id_str': str(reply.id),
                        'in_reply_to_user_id': reply_user.id,
                        'in_reply_to_user_id_str': str(reply_user.id),
                        'in_reply_to_screen_name': reply_user.screen_name})
        else:
            obj.update({'in_reply_to_status_id': None, 'in_reply_to_status_id_str': None,
                        'in_reply_to_user_id': None, 'in_reply_to_user_id_str': None,
                        'in_reply_to_screen_name': None})
        if with_user:
            if self.trim_user:
                obj['user'] = {'id': author.id, 'id_str': str(author.id)}
            else:
                obj['user'] = self.user(author)
        obj.update({'geo': None, 'coordinates': None, 'place': None, 'contributors': None})
        if tweet.retweet_of:
            obj['retweeted_status'] = self.tweet(original)
        retweeted = (self.viewer is not None and
                     world.retweet_by(self.viewer.id, original.id) is not None)
        obj.update({'is_quote_status': False,
                    'retweet_count': world.retweet_count(original),
                    'favorite_count': 0 if tweet.retweet_of else world.favorite_count(original),
                    'favorited': world.likes_tweet(self.viewer, original),
                    'retweeted': retweeted})
        if original.media or '://' in original.text:
            obj['possibly_sensitive'] = False
        obj['lang'] = original.lang
        return obj
