"""The control interface for tests, under /_sim/ (plain JSON; reachable with or without TLS).

Its requests are not written to the request log and never meet injected faults.
"""

import json
import urllib.parse

from .faults import parse_fault
from .messages import Response
from .world import World, WorldError


def _reply(value, status=200):
    return Response(status, json.dumps(value, ensure_ascii=False, indent=1).encode('utf-8'),
                    'application/json;charset=utf-8')


def _error(message, status=400):
    return _reply({'error': message}, status)


def _body(request):
    if not request.body.strip():
        return {}
    return json.loads(request.body.decode('utf-8'))


def handle(service, request):
    key = (request.method, request.path.rstrip('/'))
    handler = _ROUTES.get(key)
    if handler is None:
        return _error('unknown control request %s %s' % key, 404)
    try:
        return handler(service, request)
    except (ValueError, TypeError, KeyError) as e:  # JSONDecodeError and WorldError included
        return _error(str(e))


def _ping(service, request):
    return _reply({'ok': True, 'port': service.port, 'ca': service.ca_path,
                   'world': service.world_path})


def _reset(service, request):
    asked = _body(request)
    world, path = None, None
    if 'world' in asked:
        path = asked['world']
        world = World.from_file(path)
    elif 'world_data' in asked:
        world = World(asked['world_data'])
    service.reset(world, path)
    return _reply({'ok': True, 'world': service.world_path})


def _log(service, request):
    query = dict(urllib.parse.parse_qsl(request.query))
    return _reply(service.log.entries(int(query.get('since', 0))))


def _log_clear(service, request):
    service.log.clear()
    return _reply({'ok': True})


def _state(service, request):
    with service.lock:
        state = service.world.state()
    state['clock'] = {'skew': service.clock.skew, 'now': service.clock.now()}
    state['settings'] = dict(service.settings)
    return _reply(state)


def _fault(service, request):
    asked = _body(request)
    requested = asked if isinstance(asked, list) else [asked]
    ids = [service.faults.add(parse_fault(s)) for s in requested]
    return _reply({'ok': True, 'ids': ids})


def _faults(service, request):
    return _reply(service.faults.pending())


def _faults_clear(service, request):
    service.faults.clear()
    return _reply({'ok': True})


_CLOCK_CHANGES = ('skew', 'stopped', 'advance', 'advance_windows')


def _clock(service, request):
    """skew: the service's clock against the machine's; stopped: true makes it stand still
    (false runs it on from there); advance: seconds by which it moves on, OAuth check and
    date header included; advance_windows: seconds by which only the rate-limit windows move
    on, as if that time had passed (the OAuth clock stays)."""
    if request.method == 'POST':
        asked = _body(request)
        if not any(name in asked for name in _CLOCK_CHANGES):
            raise ValueError('give one of ' + ', '.join(_CLOCK_CHANGES))
        if 'skew' in asked:
            service.clock.set_skew(float(asked['skew']))
        if 'stopped' in asked:
            if asked['stopped']:
                service.clock.stop()
            else:
                service.clock.run()
        if 'advance' in asked:
            service.clock.advance(float(asked['advance']))
        if 'advance_windows' in asked:
            service.rates.advance(float(asked['advance_windows']))
    return _reply({'skew': service.clock.skew, 'now': service.clock.now(),
                   'stopped': service.clock.stopped})


def _settings(service, request):
    if request.method == 'POST':
        changes = _body(request)
        for name, value in changes.items():
            if name not in service.settings:
                raise ValueError('unknown setting %s' % name)
            if isinstance(service.settings[name], bool):
                service.settings[name] = bool(value)
            else:
                service.settings[name] = float(value)
    return _reply(dict(service.settings))


def _connections(service, request):
    return _reply(service.connections.snapshot())


def _revoke(service, request):
    asked = _body(request)
    revoked = []
    with service.lock:
        world = service.world
        for token in world.tokens.values():
            user = world.users[token.user_id]
            if token.key == asked.get('token') or user.screen_name == asked.get('user'):
                token.revoked = True
                revoked.append(token.key)
    if not revoked:
        raise WorldError('no such token')
    return _reply({'ok': True, 'revoked': revoked})


_ROUTES = {
    ('GET', '/_sim/ping'): _ping,
    ('POST', '/_sim/reset'): _reset,
    ('GET', '/_sim/log'): _log,
    ('POST', '/_sim/log/clear'): _log_clear,
    ('GET', '/_sim/state'): _state,
    ('POST', '/_sim/fault'): _fault,
    ('GET', '/_sim/faults'): _faults,
    ('POST', '/_sim/faults/clear'): _faults_clear,
    ('GET', '/_sim/clock'): _clock,
    ('POST', '/_sim/clock'): _clock,
    ('GET', '/_sim/settings'): _settings,
    ('POST', '/_sim/settings'): _settings,
    ('GET', '/_sim/connections'): _connections,
    ('POST', '/_sim/revoke'): _revoke,
}
