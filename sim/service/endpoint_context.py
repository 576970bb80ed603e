"""What every REST endpoint reads: the world, the signed-in user and the request's
parameters, read the way the service read them."""

from .render import Renderer


def flag(value, default):
    if value is None:
        return default
    return value.strip().lower() in ('true', 't', '1', 'yes')


def number(value):
    try:
        return int(value)
    except (TypeError, ValueError):
        return None


class Context:
    def __init__(self, service, request, verdict, match):
        self.service = service
        self.world = service.world
        self.request = request
        self.token = verdict.token
        self.app = verdict.app
        self.viewer = self.world.users.get(self.token.user_id)
        self.params = request.params()
        self.match = match
        self.now = service.clock_now(request)

    def count(self, default, cap):
        """The service took the default for a missing or unusable count and capped big ones."""
        count = number(self.params.get('count'))
        if count is None or count < 1:
            return default
        return min(count, cap)

    def renderer(self, trim_user=None):
        return Renderer(self.world, self.viewer, self.request.host,
                        extended=self.params.get('tweet_mode') == 'extended',
                        entities=flag(self.params.get('include_entities'), True),
                        trim_user=(flag(self.params.get('trim_user'), False)
                                   if trim_user is None else trim_user))

    def target_user(self):
        """The user named by user_id or screen_name, or None."""
        if self.params.get('user_id'):
            return self.world.user_by_id(self.params['user_id'])
        if self.params.get('screen_name'):
            return self.world.user_by_name(self.params['screen_name'])
        return None

    def has_target(self):
        return bool(self.params.get('user_id') or self.params.get('screen_name'))

    def visible(self, tweet):
        return self.world.can_see(self.viewer, tweet)
