"""Starting and stopping the service: ready line, SIGTERM, several at once, certificate modes,
keep-alive connections, a broken world file, an owner that goes away."""

import json
import os
import signal
import socket
import ssl
import subprocess
import tempfile
import time
import unittest

from simclient import SIM_RUN, Sim

HOME = '/1.1/statuses/home_timeline.json'


def children_of(pid):
    found = []
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open('/proc/%s/stat' % entry) as f:
                    fields = f.read().rsplit(')', 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == pid:
                found.append(int(entry))
    return found


def gone(pid):
    try:
        with open('/proc/%d/stat' % pid) as f:
            return f.read().rsplit(')', 1)[1].split()[0] == 'Z'
    except OSError:
        return True


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class ProcessTest(unittest.TestCase):
    def test_ready_line_and_clean_stop(self):
        sim = Sim()
        try:
            self.assertRegex(sim.ready_line, r'^ready port=\d+ ca=/\S+\.pem$')
            with open(sim.ca) as f:
                self.assertIn('BEGIN CERTIFICATE', f.read())
            self.assertEqual(sim.request('GET', '/_sim/ping').json()['port'], sim.port)
            pid, workdir = sim.process.pid, os.path.dirname(sim.ca)
            self.assertEqual(children_of(pid), [])
        finally:
            sim.stop()
        self.assertEqual(sim.process.returncode, 0)
        self.assertFalse(os.path.exists(workdir))
        self.assertEqual(children_of(pid), [])

    def test_several_at_once_on_their_own_ports(self):
        port = free_port()
        first, second = Sim('--port', str(port)), Sim()
        try:
            self.assertEqual(first.port, port)
            self.assertNotEqual(first.port, second.port)
            self.assertNotEqual(first.ca, second.ca)
            for sim in (first, second):
                self.assertEqual(sim.signed('GET', HOME).status, 200)
        finally:
            first.stop()
            second.stop()

    def test_certificate_modes_are_refused_by_a_verifying_client(self):
        cases = [('valid', None), ('untrusted', 'certificate verify failed'),
                 ('wrong-host', "mismatch, certificate is not valid for '127.0.0.1'")]
        for mode, failure in cases:
            with self.subTest(mode):
                sim = Sim('--cert-mode', mode)
                try:
                    self.assertTrue(sim.control('GET', '/_sim/ping')['ok'])
                    if failure is None:
                        self.assertEqual(sim.signed('GET', HOME).status, 200)
                        by_name = sim.connection(host='localhost')
                        self.assertEqual(sim.request('GET', '/', connection=by_name).status, 404)
                        by_name.close()
                    else:
                        with self.assertRaises(ssl.SSLCertVerificationError) as caught:
                            sim.signed('GET', HOME)
                        self.assertIn(failure, str(caught.exception))
                finally:
                    sim.stop()

    def test_connections_are_kept_alive_and_recorded(self):
        sim = Sim()
        try:
            connection = sim.connection()
            for _ in range(5):
                self.assertEqual(sim.signed('GET', HOME, connection=connection).status, 200)
            connection.close()
            self.assertEqual(sim.signed('GET', HOME).status, 200)
            entries = sim.log()
            self.assertEqual(len({e['connection'] for e in entries[:5]}), 1)
            self.assertNotEqual(entries[5]['connection'], entries[0]['connection'])
            records = {r['id']: r for r in sim.control('GET', '/_sim/connections')}
            first = records[entries[0]['connection']]
            self.assertEqual((first['tls'], first['requests']), (True, 5))
            kept = sim.connection()
            self.assertEqual(sim.signed('GET', HOME, connection=kept).status, 200)
            sim.control('POST', '/_sim/reset')
            self.assertEqual(sim.signed('GET', HOME, connection=kept).status, 200)
            kept.close()
            open_records = [r for r in sim.control('GET', '/_sim/connections') if r['tls']]
            self.assertEqual([r['requests'] for r in open_records], [1])
        finally:
            sim.stop()

    def test_broken_world_file_is_reported(self):
        with tempfile.NamedTemporaryFile('w', suffix='.json', delete=False) as f:
            json.dump({'apps': [{'consumer_key': 'short', 'consumer_secret': 'x'}]}, f)
        try:
            result = subprocess.run([SIM_RUN, '--world', f.name], capture_output=True,
                                    timeout=20)
        finally:
            os.unlink(f.name)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, b'')
        self.assertIn(b'19 characters', result.stderr)

    def test_stops_when_its_owner_goes_away(self):
        # The owner ends after the service has started, or before it has read its parent.
        for pause in ('sleep 1', ':'):
            with self.subTest(pause):
                # A session of its own, so that whatever adopts the service is outside it.
                owner = subprocess.run(
                    ['/bin/sh', '-c', '"$0" >/dev/null 2>&1 & echo $!; ' + pause, SIM_RUN],
                    capture_output=True, timeout=20, start_new_session=True)
                pid = int(owner.stdout)
                deadline = time.monotonic() + 10
                while not gone(pid) and time.monotonic() < deadline:
                    time.sleep(0.1)
                if not gone(pid):
                    os.kill(pid, signal.SIGKILL)
                    self.fail('the service outlived its owner')

    def test_another_python_first_on_the_path_gets_a_clear_message(self):
        with tempfile.TemporaryDirectory() as folder:
            # A Python without Debian's packages: the system one without its site folders.
            other = os.path.join(folder, 'python3')
            with open(other, 'w') as f:
                f.write('#!/bin/sh\nexec /usr/bin/python3 -S "$@"\n')
            os.chmod(other, 0o755)
            env = dict(os.environ, PATH=folder + os.pathsep + os.environ.get('PATH', ''))
            result = subprocess.run(['python3', SIM_RUN], capture_output=True, timeout=20,
                                    env=env)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, b'')
        self.assertNotIn(b'Traceback', result.stderr)
        self.assertIn(b'cannot run the service', result.stderr)
        self.assertIn(b'sim/run', result.stderr)


class ControlTest(unittest.TestCase):
    def test_reset_loads_another_world_and_refuses_a_broken_one(self):
        sim = Sim()
        try:
            demo = os.path.join(os.path.dirname(SIM_RUN), 'worlds', 'demo.json')
            self.assertEqual(sim.control('POST', '/_sim/reset', {'world': demo})['world'], demo)
            self.assertGreater(sim.control('GET', '/_sim/state')['tweet_count'], 200)
            self.assertRaises(RuntimeError, sim.control, 'POST', '/_sim/reset',
                              {'world_data': {'apps': []}})
            self.assertRaises(RuntimeError, sim.control, 'POST', '/_sim/nothing')
        finally:
            sim.stop()

    def test_revoked_token_is_refused(self):
        sim = Sim()
        try:
            sim.control('POST', '/_sim/revoke', {'user': 'ann'})
            answer = sim.signed('GET', HOME)
            self.assertEqual((answer.status, answer.json()['errors'][0]['code']), (401, 89))
            self.assertEqual(sim.log()[-1]['auth']['reason'], 'revoked token')
        finally:
            sim.stop()


if __name__ == '__main__':
    unittest.main()
