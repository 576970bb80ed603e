"""The service's published rate limits: requests per access token in fixed windows.

Every window is counted and, for the reading endpoints, reported in x-rate-limit-* headers;
requests over a limit are refused only while enforcing is switched on (the setting
"enforce_rate_limits"). Windows are measured on the service's clock plus an offset that
tests move forward instead of waiting (see /_sim/clock "advance_windows"); the fifteen-minute
windows last as long as the setting "rate_limit_window" says.
"""

import threading
from dataclasses import dataclass

from .messages import error_response

FIFTEEN_MINUTES = 900


@dataclass(frozen=True)
class Window:
    family: str  # requests of one family share the window
    limit: int
    seconds: int = FIFTEEN_MINUTES
    headers: bool = True  # reported in x-rate-limit-* headers
    status: int = 429
    code: int = 88
    message: str = 'Rate limit exceeded'

    def refusal(self, headers):
        return error_response(self.status, self.code, self.message, headers)


# Per user and 15 minutes, as documented for each endpoint.
HOME_TIMELINE = Window('statuses/home_timeline', 15)
MENTIONS_TIMELINE = Window('statuses/mentions_timeline', 75)
USER_TIMELINE = Window('statuses/user_timeline', 900)
STATUSES_SHOW = Window('statuses/show', 900)
USERS_SHOW = Window('users/show', 900)
USERS_SEARCH = Window('users/search', 900)
SEARCH_TWEETS = Window('search/tweets', 180)
VERIFY_CREDENTIALS = Window('account/verify_credentials', 75)
# Writes are capped per day and answered 403 with their own codes, without headers. Tweets
# and retweets count together (the service's further semi-hourly split is not published).
UPDATES = Window('updates', 2400, 24 * 3600, False, 403, 185,
                 'User is over daily status update limit.')
FOLLOWS = Window('follows', 400, 24 * 3600, False, 403, 161,
                 'You are unable to follow more people at this time.')


class RateLimits:
    def __init__(self):
        self._lock = threading.Lock()
        self._windows = {}  # (token key, family) -> (start, used)
        self._offset = 0.0  # seconds the windows' clock runs ahead of the service's

    def clear(self):
        with self._lock:
            self._windows.clear()
            self._offset = 0.0

    def advance(self, seconds):
        """Moves the windows' clock forward, as if that much time had passed."""
        with self._lock:
            self._offset += float(seconds)

    def tokens_seen(self):
        """The tokens that made counted requests since the last clear."""
        with self._lock:
            return sorted({token for token, _ in self._windows})

    def count(self, token_key, window, now, seconds=None):
        """Counts one request; returns (within the limit, x-rate-limit-* headers). `seconds`
        is the window's length when it is not the window's own (setting rate_limit_window)."""
        seconds = window.seconds if seconds is None else seconds
        with self._lock:
            now += self._offset
            start, used = self._windows.get((token_key, window.family), (now, 0))
            if now - start >= seconds:
                start, used = now, 0
            used += 1
            self._windows[(token_key, window.family)] = (start, used)
        headers = []
        if window.headers:
            headers = [('x-rate-limit-limit', str(window.limit)),
                       ('x-rate-limit-remaining', str(max(window.limit - used, 0))),
                       ('x-rate-limit-reset', str(int(start - self._offset + seconds)))]
        return used <= window.limit, headers
