#!/usr/bin/python3
"""Writes the first home-timeline page of a demo-world user exactly as the local service sends
it (extended tweet mode, entities), for benchmarks that must not need a running service.

usage: make_demo_page.py SOURCE_DIR OUTPUT [SCREEN_NAME] [COUNT]
"""

import os
import sys


def main():
    source_dir, output = sys.argv[1], sys.argv[2]
    screen_name = sys.argv[3] if len(sys.argv) > 3 else 'ann'
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 200
    sys.path.insert(0, os.path.join(source_dir, 'sim'))
    from service.messages import twitter_json
    from service.render import Renderer
    from service.world import World

    world = World.from_file(os.path.join(source_dir, 'sim', 'worlds', 'demo.json'))
    viewer = world.user_by_name(screen_name)
    entries = world.newest_first(lambda t: t.user_id == viewer.id or
                                 world.is_following(viewer.id, t.user_id))[:count]
    if len(entries) < count:
        sys.exit('%s sees only %d tweets' % (screen_name, len(entries)))
    # As the service did: counted first, then what the reader may not see taken out.
    entries = [t for t in entries if world.can_see(viewer, t)]
    render = Renderer(world, viewer, '127.0.0.1:443', extended=True)
    with open(output, 'wb') as f:
        f.write(twitter_json([render.tweet(t) for t in entries]))


if __name__ == '__main__':
    main()
