#!/usr/bin/env python3
"""Seeds the fuzz targets' corpora from a generated Data folder.

    seed-corpus.py DATA_DIR OUT_DIR [--small]

Writes OUT_DIR/<Target>/<name> in each target's input format (see the comment at the top of each
fuzz/*Fuzzer.cpp). With --small every sound is cut to a few hundred frames and only one sound per
encoding, and no fork (fuzz/corpus has a small one of its own): that is how fuzz/corpus was made.
Without it every sound bank file, skeleton fork and playfield (with its data fork) is written whole,
and the start of every song.
"""
import os
import struct
import sys


def chunks(form):
    """(id, offset of data, size) of each chunk of an IFF FORM."""
    at = 12
    while at + 8 <= len(form):
        cid, size = form[at:at + 4], struct.unpack('>I', form[at + 4:at + 8])[0]
        yield cid, at + 8, size
        at += 8 + size + (size & 1)


def encoding(form):
    for cid, at, size in chunks(form):
        if cid == b'COMM':
            return form[at + 18:at + 22] if form[8:12] == b'AIFC' else b'NONE'
    return b'NONE'


def shortened_aiff(form, frames):
    """The same sound cut to at most `frames` frames (whole compressed packets), sizes fixed up."""
    kind = encoding(form)
    comm = next((c for c in chunks(form) if c[0] == b'COMM'), None)
    if not comm:
        return form
    channels, total = struct.unpack('>hI', form[comm[1]:comm[1] + 6])
    bits = struct.unpack('>h', form[comm[1] + 6:comm[1] + 8])[0]
    if kind == b'ima4':
        frames = frames // 64 * 64
        data_bytes = frames // 64 * 34 * channels
    elif kind in (b'ulaw', b'alaw'):
        data_bytes = frames * channels
    else:
        data_bytes = frames * channels * ((bits + 7) // 8)
    frames = min(frames, total)
    out = bytearray(form[:12])
    for cid, at, size in chunks(form):
        body = bytearray(form[at:at + size])
        if cid == b'COMM':
            body[2:6] = struct.pack('>I', frames)
        elif cid == b'SSND':
            body = body[:8 + data_bytes]
        out += cid + struct.pack('>I', len(body)) + body + (b'\0' if len(body) & 1 else b'')
    out[4:8] = struct.pack('>I', len(out) - 8)
    return bytes(out)


def sound_data(form):
    """The SSND payload (after its offset and block size)."""
    ssnd = next((c for c in chunks(form) if c[0] == b'SSND'), None)
    return form[ssnd[1] + 8:ssnd[1] + ssnd[2]] if ssnd else b''


def fork_of(apple_double):
    """The resource fork inside an AppleDouble file (entry id 2)."""
    count = struct.unpack('>H', apple_double[24:26])[0]
    for i in range(count):
        eid, offset, length = struct.unpack('>III', apple_double[26 + 12 * i:38 + 12 * i])
        if eid == 2:
            return apple_double[offset:offset + length]
    return b''


def write(out, target, name, data):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), 'wb') as f:
        f.write(data)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    small = '--small' in sys.argv
    if len(args) != 2:
        sys.exit(__doc__)
    data, out = args
    codec_selector = {b'NONE': 0, b'twos': 0, b'ima4': 1, b'ulaw': 2, b'alaw': 3}

    bank = os.path.join(data, 'Audio', 'SoundBank')
    seen = set()
    for name in sorted(os.listdir(bank), key=lambda n: os.path.getsize(os.path.join(bank, n))):
        form = open(os.path.join(bank, name), 'rb').read()
        kind = encoding(form)
        if small and kind in seen:
            continue
        seen.add(kind)
        stem = os.path.splitext(name)[0].lower()
        write(out, 'AiffFuzzer', stem, b'\0' + (shortened_aiff(form, 256) if small else form))
        if kind in codec_selector:
            payload = sound_data(shortened_aiff(form, 256))
            write(out, 'CodecFuzzer', stem, bytes([codec_selector[kind], 1, 2]) + payload)
    songs = os.path.join(data, 'Audio')
    for name in sorted(n for n in os.listdir(songs) if n.endswith('.mp3'))[:1 if small else None]:
        mp3 = open(os.path.join(songs, name), 'rb').read()
        # A whole song decodes at about one run a second: its first frames find as much.
        write(out, 'AiffFuzzer', os.path.splitext(name)[0].lower() + '-mp3', b'\1' + mp3[:2048 if small else 65536])

    forks = []
    for folder in ('Skeletons', 'terrain'):
        path = os.path.join(data, folder)
        for name in sorted(n for n in os.listdir(path) if n.endswith('.rsrc')):
            forks.append((os.path.join(path, name), fork_of(open(os.path.join(path, name), 'rb').read())))
    if small:
        forks = []  # the committed fork seed is the small playfield fork of fuzz/corpus/PlayfieldFuzzer/plain
    for path, fork in forks:
        write(out, 'ResourceForkFuzzer', os.path.basename(path).split('.')[0] + '-' + path.split('.')[-2],
              b'\0' + fork)

    if not small:
        terrain = os.path.join(data, 'terrain')
        for name in sorted(n for n in os.listdir(terrain) if n.endswith('.ter')):
            fork = fork_of(open(os.path.join(terrain, name + '.rsrc'), 'rb').read())
            body = open(os.path.join(terrain, name), 'rb').read()
            write(out, 'PlayfieldFuzzer', os.path.splitext(name)[0],
                  b'\1' + struct.pack('>I', len(fork)) + fork + body)


if __name__ == '__main__':
    main()
