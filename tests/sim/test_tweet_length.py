"""The service's count of a tweet's length, held to the same cases as the program's."""

import json
import os
import sys
import unittest

from simclient import ROOT

sys.path.insert(0, os.path.join(ROOT, 'sim'))
from service.tweet_length import emoji_sequence_length, link_spans, weighted_length  # noqa: E402

CASES = os.path.join(ROOT, 'tests', 'support', 'tweet_length_cases.json')


def text_of(value):
    if isinstance(value, str):
        return value
    return ''.join(piece if isinstance(piece, str) else piece[0] * piece[1] for piece in value)


class WeightedLengthTest(unittest.TestCase):
    def test_shared_cases(self):
        with open(CASES, encoding='utf-8') as file:
            cases = json.load(file)
        self.assertTrue(cases)
        for case in cases:
            with self.subTest(case['name']):
                self.assertEqual(weighted_length(text_of(case['text'])), case['weight'])

    def test_a_family_is_one_sequence_not_eleven(self):
        family = '\U0001f468\u200d\U0001f469\u200d\U0001f467\u200d\U0001f466'
        self.assertEqual(emoji_sequence_length('a' + family + 'b', 1), 7)
        self.assertEqual(weighted_length(family), 2)

    def test_link_spans(self):
        cases = [
            ('see https://example.com/a, then', [(4, 25)]),
            ('see example.com.', [(4, 15)]),
            ('(http://a.org/x_(y)) and t.co/z', [(1, 19), (25, 31)]),
            ('example.com\u3002next', [(0, 11)]),
            ('#example.com $example.com @example.com', []),
            ('ex-ample.com under_score.net', [(0, 12), (13, 28)]),
            ('a..com b.-.com', []),
            ('https://example.com:8080', [(0, 24)]),
        ]
        for text, spans in cases:
            with self.subTest(text):
                self.assertEqual(link_spans(text), spans)


if __name__ == '__main__':
    unittest.main()
