"""The service's clock, which tests may set ahead of or behind the machine's clock."""

import calendar
import email.utils
import threading
import time
from datetime import datetime, timezone


class ServiceClock:
    """The machine's clock plus a skew; or, stopped, a time that moves only when told to, so
    that a test of time never waits for, nor races, the machine's clock."""

    def __init__(self, skew_seconds=0.0):
        self._lock = threading.Lock()
        self._start_skew = float(skew_seconds)
        self._skew = float(skew_seconds)
        self._stopped_at = None  # the service's time while the clock stands still

    @property
    def skew(self):
        with self._lock:
            if self._stopped_at is not None:
                return self._stopped_at - time.time()
            return self._skew

    @property
    def stopped(self):
        with self._lock:
            return self._stopped_at is not None

    def set_skew(self, seconds):
        with self._lock:
            self._skew = float(seconds)
            if self._stopped_at is not None:
                self._stopped_at = time.time() + self._skew

    def stop(self):
        """Stands still at the time it shows now."""
        with self._lock:
            if self._stopped_at is None:
                self._stopped_at = time.time() + self._skew

    def run(self):
        """Runs on with the machine's clock from the time it stood still at."""
        with self._lock:
            if self._stopped_at is not None:
                self._skew = self._stopped_at - time.time()
                self._stopped_at = None

    def advance(self, seconds):
        """Moves the clock on by that many seconds (back, when negative)."""
        with self._lock:
            if self._stopped_at is not None:
                self._stopped_at += float(seconds)
            else:
                self._skew += float(seconds)

    def restore(self):
        """Back to the skew given at start, running."""
        with self._lock:
            self._skew = self._start_skew
            self._stopped_at = None

    def now(self, extra=0.0):
        with self._lock:
            base = self._stopped_at if self._stopped_at is not None else time.time() + self._skew
        return base + extra


def http_date(timestamp):
    """IMF-fixdate as in a "date" header: 'Sun, 13 Dec 2026 02:29:16 GMT'."""
    return email.utils.formatdate(timestamp, usegmt=True)


_DAYS = ('Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun')
_MONTHS = ('Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec')


def twitter_date(timestamp):
    """The API's created_at form: 'Wed Oct 10 20:19:24 +0000 2018' (English names always)."""
    t = time.gmtime(int(timestamp))
    return '%s %s %02d %02d:%02d:%02d +0000 %d' % (
        _DAYS[t.tm_wday], _MONTHS[t.tm_mon - 1], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
        t.tm_year)


def parse_time(text):
    """Reads a world file's time: ISO 8601 ('2018-10-10T20:19:24Z') or the API's own form."""
    if isinstance(text, (int, float)):
        return float(text)
    try:
        parsed = datetime.fromisoformat(text.replace('Z', '+00:00'))
    except ValueError:
        parsed = datetime.strptime(text, '%a %b %d %H:%M:%S %z %Y')
    if parsed.tzinfo is None:
        parsed = parsed.replace(tzinfo=timezone.utc)
    return calendar.timegm(parsed.utctimetuple())
