"""Profile pictures and photos: real PNG bytes per picture, unsigned, over HTTPS or HTTP."""

import struct
import unittest
import urllib.parse

from simclient import SimTestCase


def png_size(data):
    """(width, height) of a PNG, after checking its signature."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n', data[:16]
    return struct.unpack('>II', data[16:24])


class PictureTest(SimTestCase):
    def fetch(self, url, tls=None):
        parts = urllib.parse.urlsplit(url)
        return self.sim.request('GET', parts.path, tls=parts.scheme == 'https' if tls is None
                                else tls)

    def test_profile_pictures(self):
        ann = self.sim.api('GET', 'users/show', {'screen_name': 'ann'})
        bob = self.sim.api('GET', 'users/show', {'screen_name': 'bob'})
        normal = self.fetch(ann['profile_image_url_https'])
        full = self.fetch(ann['profile_image_url_https'].replace('_normal', ''))
        over_http = self.fetch(ann['profile_image_url'])
        self.assertTrue(ann['profile_image_url'].startswith('http://'))
        for answer in (normal, full, over_http):
            self.assertEqual(answer.status, 200)
            self.assertEqual(answer.header('content-type'), 'image/png')
        self.assertEqual(png_size(normal.body), (48, 48))
        self.assertGreater(png_size(full.body)[0], 48)
        self.assertEqual(over_http.body, normal.body)
        self.assertNotEqual(self.fetch(bob['profile_image_url_https']).body, normal.body)

    def test_photos_and_thumbnails(self):
        tweets = self.sim.api('GET', 'statuses/user_timeline',
                              {'screen_name': 'chloe', 'count': '200', 'tweet_mode': 'extended'})
        media = next(t for t in tweets if 'extended_entities' in t)['extended_entities']['media']
        bodies = set()
        for item in media:
            with self.subTest(item['type']):
                full = self.fetch(item['media_url'])
                thumb = self.fetch(item['media_url'] + ':thumb')
                self.assertEqual((full.status, thumb.status), (200, 200))
                self.assertEqual(png_size(thumb.body), (150, 150))
                width, height = png_size(full.body)
                self.assertEqual(width * item['sizes']['large']['h'],
                                 height * item['sizes']['large']['w'])
                bodies.add(full.body)
        self.assertEqual(len(bodies), 3)

    def test_unknown_pictures_are_not_found(self):
        for path in ('/media/AAAAAAAAAAAAAAA.png', '/profile_images/2244994945/nothing_normal.png',
                     '/profile_images/1/x.png', '/media/x.png:thumb'):
            with self.subTest(path):
                self.assertEqual(self.sim.request('GET', path).status, 404)

    def test_pictures_need_no_signature(self):
        ann = self.sim.api('GET', 'users/show', {'screen_name': 'ann'})
        self.assertEqual(self.fetch(ann['profile_image_url_https']).status, 200)
        self.assertFalse(self.sim.log()[-1]['auth']['checked'])


if __name__ == '__main__':
    unittest.main()
