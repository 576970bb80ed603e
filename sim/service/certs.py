"""A throwaway certificate authority and server certificate, made with the openssl command."""

import os
import subprocess

# Kinds of server certificate a test can ask for.
CERT_MODES = ('valid', 'untrusted', 'wrong-host')

_EC_KEY = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes']


def _openssl(args, workdir):
    result = subprocess.run(['openssl'] + args, cwd=workdir, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=30)
    if result.returncode != 0:
        raise RuntimeError('openssl %s failed: %s' % (args[0], result.stderr.decode(errors='replace')))


def _make_ca(workdir, name, common_name):
    _openssl(['req', '-x509'] + _EC_KEY + [
        '-keyout', name + '.key', '-out', name + '.pem', '-days', '7', '-subj', '/CN=' + common_name,
        '-addext', 'basicConstraints=critical,CA:TRUE',
        '-addext', 'keyUsage=critical,keyCertSign,cRLSign'], workdir)


def make_certificates(workdir, mode='valid'):
    """Creates ca.pem (the CA to trust) and server.pem/server.key in workdir.

    'untrusted': the server certificate is signed by a second CA that nobody trusts.
    'wrong-host': signed by the trusted CA but issued for another host name.
    Returns (ca path, certificate path, key path).
    """
    if mode not in CERT_MODES:
        raise ValueError('unknown certificate mode: %s' % mode)
    _make_ca(workdir, 'ca', 'Quillon Local Test CA')
    signer = 'ca'
    if mode == 'untrusted':
        _make_ca(workdir, 'rogue', 'Quillon Rogue CA')
        signer = 'rogue'
    if mode == 'wrong-host':
        subject, names = '/CN=wrong.example.invalid', 'DNS:wrong.example.invalid'
    else:
        subject, names = '/CN=127.0.0.1', 'IP:127.0.0.1,DNS:localhost'
    _openssl(['req', '-x509'] + _EC_KEY + [
        '-keyout', 'server.key', '-out', 'server.pem', '-days', '7', '-subj', subject,
        '-CA', signer + '.pem', '-CAkey', signer + '.key',
        '-addext', 'subjectAltName=' + names,
        '-addext', 'basicConstraints=critical,CA:FALSE',
        '-addext', 'extendedKeyUsage=serverAuth'], workdir)
    return tuple(os.path.join(workdir, f) for f in ('ca.pem', 'server.pem', 'server.key'))
