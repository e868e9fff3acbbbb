#!/usr/bin/env python3
"""Writes the seeds of the fuzz targets (fuzz/corpus/<target>/) and the inputs
of faults found earlier (fuzz/regressions/<target>/), all from this script and
the demo project: python3 fuzz/make_corpus.py

Inputs are laid out as the targets read them with FuzzedDataProvider: numbers
the target chooses come from the end of the input (the first one read is the
last bytes), strings and the data itself from the front.
"""
import base64
import hashlib
import json
import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DEMO = os.path.join(ROOT, "examples", "demo")

# The password the script package target unpacks with.
SEED_PASSWORD = b"fuzz-seed-password"


def demo_file(*parts):
    with open(os.path.join(DEMO, *parts), "rb") as f:
        return f.read()


# ---- FuzzedDataProvider layout ---------------------------------------------

def tail(*values):
    """Bytes for numbers read from the end, given in the order the target reads
    them as (value - min, width in bytes)."""
    out = b""
    for raw, width in values:
        out = raw.to_bytes(width, "little") + out
    return out


def fdp_string(s, max_length):
    """A ConsumeRandomLengthString: backslashes doubled, then a backslash and
    another character end it (unless max_length characters end it first)."""
    out = s.replace(b"\\", b"\\\\")
    if len(s) < max_length:
        out += b"\\|"
    return out


# ---- zip archives -----------------------------------------------------------

def crc(data):
    return zlib.crc32(data) & 0xFFFFFFFF


class ZipCrypto:
    """The traditional zip encryption, with a fixed header (seeds stay the same)."""

    def __init__(self, password):
        self.k = [0x12345678, 0x23456789, 0x34567890]
        for c in password:
            self._update(c)

    def _crc_byte(self, v, b):
        return zlib.crc32(bytes([b]), v ^ 0xFFFFFFFF) ^ 0xFFFFFFFF

    def _update(self, b):
        k = self.k
        k[0] = self._crc_byte(k[0], b)
        k[1] = ((k[1] + (k[0] & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        k[2] = self._crc_byte(k[2], (k[1] >> 24) & 0xFF)

    def encrypt(self, data):
        out = bytearray()
        for b in data:
            t = (self.k[2] | 2) & 0xFFFF
            out.append(b ^ (((t * (t ^ 1)) >> 8) & 0xFF))
            self._update(b)
        return bytes(out)


def zip_archive(entries, comment=b"", zip64=False):
    """entries: (name, data, options) with options deflate, password, flags,
    directory. Written by hand so headers can say what a damaged file says."""
    local = b""
    central = b""
    for name, data, opt in entries:
        method = 8 if opt.get("deflate") else 0
        body = data
        if method == 8:
            c = zlib.compressobj(9, zlib.DEFLATED, -15)
            body = c.compress(data) + c.flush()
        flags = opt.get("flags", 0) | 0x800  # UTF-8 names
        check = crc(data)
        if opt.get("password"):
            flags |= 1
            header = bytes(range(11)) + bytes([check >> 24])
            body = ZipCrypto(opt["password"]).encrypt(header + body)
        offset = len(local)
        comp, size, at = len(body), len(data), offset
        extra_local = extra_central = b""
        if zip64:
            extra_local = struct.pack("<HHQQ", 1, 16, size, comp)
            extra_central = struct.pack("<HHQQQ", 1, 24, size, comp, at)
            comp = size = at = 0xFFFFFFFF
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, 45 if zip64 else 20, flags, method, 0, 0x21,
                             check, comp, size, len(name), len(extra_local)) + name + extra_local + body
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, 45 if zip64 else 20, flags, method, 0,
                               0x21, check, comp, size, len(name), len(extra_central), 0, 0, 0,
                               0o40755 << 16 if name.endswith(b"/") else 0o100644 << 16, at)
        central += name + extra_central
    cd_at = len(local)
    out = local + central
    count = len(entries)
    if zip64:
        z64_at = len(out)
        out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 0x031E, 45, 0, 0, count, count, len(central), cd_at)
        out += struct.pack("<IIQI", 0x07064B50, 0, z64_at, 1)
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, len(comment))
    else:
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), cd_at, len(comment))
    return out + comment


# ---- the engine's bundle container -------------------------------------------

ASSET_TYPES = {"prefab": 0, "texture": 1, "sprite": 2, "audio": 3, "text": 4, "scene": 5, "mesh": 6, "material": 7}


def bundle(entries):
    """entries: (asset path, type name, payload), as BundleWriter writes them."""
    table = 12 + sum(2 + len(n.encode()) + 17 for n, _, _ in entries)
    out = b"QBND" + struct.pack("<II", 1, len(entries))
    offset = table
    for name, kind, payload in entries:
        n = name.encode()
        out += struct.pack("<H", len(n)) + n + struct.pack("<BQQ", ASSET_TYPES[kind], offset, len(payload))
        offset += len(payload)
    return out + b"".join(p for _, _, p in entries)


def demo_bundle():
    return bundle([
        ("Assets/_Resource/Config/BuildConfig.txt", "text", demo_file("assets", "_Resource", "Config", "BuildConfig.txt")),
        ("Assets/_Resource/Prefabs/Hello.prefab", "prefab", demo_file("assets", "_Resource", "Prefabs", "Hello.prefab")),
        ("Assets/_Resource/Panel/UpdateConfirmPanel.prefab", "prefab",
         demo_file("assets", "_Resource", "Panel", "UpdateConfirmPanel.prefab")),
    ])


# ---- the binary serializer and the object files ------------------------------

def ser_int(v):
    return struct.pack(">i", v)


def ser_str(s):
    return ser_int(len(s)) + s


def ser_list(items, write):
    return ser_int(len(items)) + b"".join(write(i) for i in items)


def cbor(v):
    def head(major, n):
        if n < 24:
            return bytes([major << 5 | n])
        for width, code in ((1, 24), (2, 25), (4, 26), (8, 27)):
            if n < 1 << (8 * width):
                return bytes([major << 5 | code]) + n.to_bytes(width, "big")
        raise ValueError(n)
    if v is None:
        return b"\xf6"
    if v is True:
        return b"\xf5"
    if v is False:
        return b"\xf4"
    if isinstance(v, int):
        return head(0, v) if v >= 0 else head(1, -1 - v)
    if isinstance(v, float):
        return b"\xfb" + struct.pack(">d", v)
    if isinstance(v, bytes):
        return head(2, len(v)) + v
    if isinstance(v, str):
        b = v.encode()
        return head(3, len(b)) + b
    if isinstance(v, list):
        return head(4, len(v)) + b"".join(cbor(e) for e in v)
    if isinstance(v, dict):
        return head(5, len(v)) + b"".join(cbor(k) + cbor(e) for k, e in v.items())
    raise TypeError(v)


# ---- PNG ---------------------------------------------------------------------

def png(width, height, color_type, depth, rows, palette=None, trns=None, interlace=0):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc(kind + data))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, interlace))
    if palette:
        out += chunk(b"PLTE", palette)
    if trns:
        out += chunk(b"tRNS", trns)
    raw = b"".join(b"\x00" + r for r in rows)
    return out + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# ---- audio files ---------------------------------------------------------------

def riff_wav(fmt_tag, channels, rate, bits, data, extra_fmt=b"", data_size=None, chunks=b""):
    """A RIFF WAVE file; data_size may claim another size than the data has."""
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * align, align, bits) + extra_fmt
    size = len(data) if data_size is None else data_size
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + chunks + b"data" + struct.pack("<I", size) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pcm16(values):
    return b"".join(struct.pack("<h", v) for v in values)


def aiff(channels, rate, bits, frames, data):
    def ext80(v):
        # The 80-bit extended float of the sample rate (v > 0, a whole number).
        e = v.bit_length() - 1
        return struct.pack(">HQ", 16383 + e, v << (63 - e))
    comm = struct.pack(">hIh", channels, frames, bits) + ext80(rate)
    ssnd = struct.pack(">II", 0, 0) + data
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(body)) + body


def au(encoding, rate, channels, data):
    return b".snd" + struct.pack(">IIIII", 24, len(data), encoding, rate, channels) + data


def audio_seeds():
    wave = [4000 * ((i % 16) - 8) for i in range(64)]
    return {
        "pcm16_mono": riff_wav(1, 1, 22050, 16, pcm16(wave)),
        "pcm16_stereo": riff_wav(1, 2, 44100, 16, pcm16(wave + [32767, -32768])),
        "pcm8": riff_wav(1, 1, 8000, 8, bytes(range(0, 256, 8))),
        "pcm24": riff_wav(1, 2, 48000, 24, bytes(range(48))),
        "float32": riff_wav(3, 1, 16000, 32, b"".join(struct.pack("<f", v) for v in (0.5, -1.5, 2.0, 0.0, -0.25))),
        "extensible": riff_wav(0xFFFE, 2, 32000, 16, pcm16(wave[:16]),
                               extra_fmt=struct.pack("<HHI", 22, 16, 3) + struct.pack("<IHH", 1, 0, 0x10)
                               + bytes.fromhex("800000aa00389b71")),
        "data_longer_than_file": riff_wav(1, 1, 11025, 16, pcm16(wave[:8]), data_size=0x7FFFFFF0),
        "with_list_chunk": riff_wav(1, 1, 22050, 16, pcm16(wave[:8]),
                                    chunks=b"LIST" + struct.pack("<I", 12) + b"INFOINAM" + struct.pack("<I", 0)),
        "aiff": aiff(1, 44100, 16, 8, struct.pack(">8h", *wave[:8])),
        "au_mulaw": au(1, 8000, 1, bytes(range(0, 256, 16))),
        "empty_data": riff_wav(1, 1, 22050, 16, b""),
    }


# ---- the seeds -----------------------------------------------------------------

def gif_lzw(indices, min_code):
    """LZW data that never grows its table: a clear code before the table
    would widen the codes, so every code has min_code + 1 bits."""
    clear, end = 1 << min_code, (1 << min_code) + 1
    width = min_code + 1
    codes = [clear]
    run = 0
    for v in indices:
        if run == (1 << min_code) - 2:
            codes.append(clear)
            run = 0
        codes.append(v)
        run += 1
    codes.append(end)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255]) for i in range(0, len(out), 255))
    return bytes([min_code]) + blocks + b"\x00"


def gif(width, height, frames, palette_bits=2, loop=None, trailer=True):
    """frames: (left, top, w, h, indices, options) with options delay,
    disposal, transparent, interlace, local (palette bits), control."""
    colours = bytes((i * 53 + c * 97) & 0xFF for i in range(1 << palette_bits) for c in range(3))
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80 | 0x70 | (palette_bits - 1), 0, 0) + colours
    if loop is not None:
        out += b"\x21\xff\x0bNETSCAPE2.0" + bytes([len(loop)]) + bytes(loop) + b"\x00"
    for left, top, w, h, indices, o in frames:
        if o.get("control", True):
            flags = (o.get("disposal", 0) & 7) << 2 | (1 if "transparent" in o else 0)
            out += b"\x21\xf9\x04" + struct.pack("<BHB", flags, o.get("delay", 10), o.get("transparent", 0)) + b"\x00"
        packed = 0x40 if o.get("interlace") else 0
        local = b""
        if "local" in o:
            packed |= 0x80 | (o["local"] - 1)
            local = bytes((i * 31 + c * 11) & 0xFF for i in range(1 << o["local"]) for c in range(3))
        out += b"\x2c" + struct.pack("<HHHHB", left, top, w, h, packed) + local
        out += gif_lzw(indices, max(2, o.get("local", palette_bits)))
    return out + (b"\x3b" if trailer else b"")


def gif_seeds():
    square = [i % 4 for i in range(16)]
    return {
        "single": gif(2, 2, [(0, 0, 2, 2, [0, 1, 2, 3], {})]),
        "loop_two": gif(4, 4, [(0, 0, 4, 4, square, {"delay": 7}), (1, 1, 2, 2, [3, 2, 1, 0], {"disposal": 2})],
                        loop=[1, 2, 0]),
        "previous_and_transparent": gif(4, 4, [(0, 0, 4, 4, square, {}),
                                               (0, 0, 2, 2, [0, 1, 0, 1], {"disposal": 3, "transparent": 0}),
                                               (2, 2, 2, 2, [3, 3, 3, 3], {"delay": 0})]),
        "interlaced_local": gif(3, 9, [(0, 0, 3, 9, [i % 8 for i in range(27)], {"interlace": True, "local": 3})]),
        "clipped_no_control": gif(4, 4, [(3, 3, 3, 3, [1] * 9, {"control": False})], loop=[1]),
        "past_the_table": gif(2, 1, [(0, 0, 2, 1, [3, 1], {})], palette_bits=1),
        "no_trailer": gif(2, 2, [(0, 0, 2, 2, [1, 1, 1, 1], {})], trailer=False),
    }

# Small baseline JPGs made once with the engine's own encoder (Texture2D.EncodeToJPG:
# 8 x 8 colour at quality 60, 13 x 7 at 90, 16 x 8 grey at 30), kept as bytes.
JPG_SEEDS = {
    "small_colour": (
        "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAA0JCgsKCA0LCgsODg0PEyAVExISEyccHhcgLikxMC4pLSwzOko+MzZGNywtQFdB"
        "RkxOUlNSMj5aYVpQYEpRUk//2wBDAQ4ODhMREyYVFSZPNS01T09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09P"
        "T09PT09PT09PT09PT0//wAARCAAIAAgDASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAA"
        "AgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6"
        "Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXG"
        "x8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREA"
        "AgECBAQDBAcFBAQAAQJ3AAECAxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5"
        "OkNERUZHSElKU1RVVldYWVpjZGVmZ2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPE"
        "xcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEAPwBbi3+Tp/CP50UUVFKb5Y+i/NmOXY+v7Ban"
        "/9k="
    ),
    "odd_size": (
        "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQ"
        "ERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQU"
        "FBQUFBQUFBQUFBQUFBT/wAARCAAHAA0DASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAA"
        "AgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6"
        "Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXG"
        "x8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREA"
        "AgECBAQDBAcFBAQAAQJ3AAECAxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5"
        "OkNERUZHSElKU1RVVldYWVpjZGVmZ2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPE"
        "xcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDoNe0BfsY4H/HtD/6Ory/xloC+YnA/4+bj"
        "/wBCFFFfGYuvP/V+rr/y4pf+nz5Xwb4mzPkj+87/AJH/2Q=="
    ),
    "grey": (
        "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABsSFBcUERsXFhceHBsgKEIrKCUlKFE6PTBCYFVlZF9VXVtqeJmBanGQc1tdhbWG"
        "kJ6jq62rZ4C8ybqmx5moq6T/2wBDARweHigjKE4rK06kbl1upKSkpKSkpKSkpKSkpKSkpKSkpKSkpKSkpKSkpKSkpKSkpKSk"
        "pKSkpKSkpKSkpKSkpKT/wAARCAAIABADASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAA"
        "AgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6"
        "Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXG"
        "x8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREA"
        "AgECBAQDBAcFBAQAAQJ3AAECAxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5"
        "OkNERUZHSElKU1RVVldYWVpjZGVmZ2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPE"
        "xcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDPtLrpzWzaXXTmiigD/9k="
    ),
}


def jpg_seeds():
    s = {name: base64.b64decode(text) for name, text in JPG_SEEDS.items()}
    whole = s["small_colour"]
    s["truncated"] = whole[: len(whole) // 2]
    # The first frame header's height set to 0 (a size the decoder must refuse).
    sof = whole.find(b"\xff\xc0")
    s["zero_height"] = whole[: sof + 5] + b"\x00\x00" + whole[sof + 7 :]
    return s


def seeds():
    s = {}
    build_text = (b"main.ab\n Assets/_Resource/Config/BuildConfig.txt\n Assets/_Resource/Prefabs/Hello.prefab\n"
                  b" Assets/_Resource/Panel/UpdateConfirmPanel.prefab\n")
    scripts = [(b"Main.lua", demo_file("lua", "Main.lua")), (b"Logic/Game.lua", demo_file("lua", "Logic", "Game.lua"))]

    # Package index: chunk size 1..4096, then a seek offset (-32768..32767).
    opts = tail((511, 2), (32768 + 3, 2))
    apk_entries = [
        (b"assets/bundles/_build", build_text, {}),
        (b"assets/bundles/main.ab", demo_bundle(), {}),
        (b"assets/bundles/zel.zip", zip_archive([(n, d, {}) for n, d in scripts]), {}),
        (b"assets/bundles/lua/", b"", {}),
        (b"assets/bundles/Main.lua", scripts[0][1], {"deflate": True}),
        (b"assets/bin/Data/settings.xml", b"<x/>", {}),
        (b"assets/data/wordfilter/words.txt", demo_file("data", "wordfilter", "words.txt"), {}),
        (b"META-INF/MANIFEST.MF", b"Manifest-Version: 1.0\r\n", {"deflate": True}),
    ]
    s["apk_index"] = {
        "demo": zip_archive(apk_entries) + opts,
        "zip64": zip_archive(apk_entries[:3], zip64=True) + tail((0, 2), (32768 - 1, 2)),
        "comment": zip_archive(apk_entries[:1], comment=b"PK\x05\x06 a comment that looks like a record") + opts,
        "same_name_other_case": zip_archive([(b"assets/bundles/A.ab", b"one", {}), (b"assets/bundles/a.AB", b"two", {})])
        + tail((0, 2), (32768, 2)),
        "empty": zip_archive([]) + opts,
    }

    s["package_folder"] = {
        "resources": zip_archive([
            (b"assets/data/Resources/ui/Icon.png", b"\x89PNG\r\n\x1a\n", {}),
            (b"assets/data/Resources/ui/words.txt", b"w" * 64, {"deflate": True}),
            (b"assets/data/Resources/top.txt", b"top", {}),
            (b"assets/data/Resources/ui/", b"", {}),
            (b"assets/data/Resources/../escape.txt", b"odd", {}),
            (b"assets/data/other.txt", b"outside", {}),
        ]),
        "empty": zip_archive([]),
    }

    s["build_database"] = {
        "demo": build_text,
        "line_kinds": (b"// comment\n\tui:common\n Assets\\UI\\Main.png  \n// between asset lines\n //x\n\na :b\n"
                       b" Assets/A.txt\n\nc:\n\nd:b,,e\n\nf:g:h\n Assets/F.txt\n\n"),
        "packs": (b"ui:common,fonts\n@data.pack/0/32\n Assets/UI/Main.png\n\ncommon:fonts\n@data.pack/32/32\n"
                  b" Assets/Common/A.txt\n\nfonts:\n@data.pack/60/8\n Assets/Fonts/F.ttf\n\nloop:loop,ui\n\n"),
        "crlf_bom": b"\xef\xbb\xbfa:b\r\n Assets/A.txt\r\n\r\nb:a\r\n Assets/B.txt\r\n",
        "utf16": "x:y\n Assets/中文.txt\n\n".encode("utf-16"),
    }

    def ser(kind, body, forward=0):
        return body + tail((forward, 1), (kind, 1))
    s["serialization"] = {
        "int32": ser(0, ser_int(-5)),
        "uint32": ser(1, struct.pack(">I", 0xFFFFFFFE)),
        "int64": ser(2, struct.pack(">q", -(1 << 40))),
        "bytes": ser(3, ser_str(b"\x00\x01\x02")),
        "string": ser(4, ser_str("main.ab 中文".encode()), forward=1),
        "pair": ser(5, ser_str(b"ui") + ser_list([b"common", b"fonts"], ser_str)),
        "triple": ser(6, ser_str(b"data.pack") + struct.pack(">qq", 32, 64)),
        "list": ser(7, ser_list([b"a", b"", b"c"], ser_str), forward=1),
        "set": ser(8, ser_list([b"b", b"a", b"b"], ser_str)),
        "map": ser(10, ser_int(2) + ser_str(b"ui") + ser_list([b"common"], ser_str) + ser_str(b"common")
                   + ser_list([], ser_str)),
        "map_of_triples": ser(11, ser_int(1) + ser_str(b"ui") + ser_str(b"data.pack") + struct.pack(">qq", 0, 32)),
        "list_of_pairs": ser(12, ser_list([b"x"], lambda e: ser_str(e) + ser_list([b"y"], ser_str))),
        "negative_count": ser(7, ser_int(-1)),
    }

    state = {"location": 2, "filename": "main.ab", "list": [{"name": "main.ab", "size": 2402, "md5": "0" * 32}],
             "version": "1.0.0", "ratio": 0.5, "done": False, "none": None, "bytes": b"\x00\xff"}
    body = cbor(state)
    s["signed_object"] = {
        "state": body + tail((1, 1)),
        "own_signature": hashlib.md5(body).digest() + body + tail((0, 1)),
        "wrong_signature": b"\x00" * 16 + body + tail((0, 1)),
        "scalars": cbor([0, -1, 1 << 40, -(1 << 40), 1.5, "", [], {}]) + tail((1, 1)),
    }

    s["bundle_file"] = {
        "demo": demo_bundle(),
        "empty": bundle([]),
        "every_type": bundle([("Assets/%s.bin" % k, k, k.encode()) for k in ASSET_TYPES]),
        "text_bom": bundle([("Assets/Utf16.txt", "text", "文本\r\n".encode("utf-16"))]),
        "audio": bundle([("Assets/Sounds/%s.wav" % n, "audio", a) for n, a in audio_seeds().items()
                         if n in ("pcm16_mono", "float32", "aiff", "empty_data")]),
    }
    s["wav"] = audio_seeds()
    s["gif"] = gif_seeds()
    s["jpg"] = jpg_seeds()

    # The SDK answer scripts: the first byte picks ads.json (0) or billing.json (1).
    def ads(v):
        return b"\x00" + json.dumps(v).encode()

    def billing(v):
        return b"\x01" + json.dumps(v, ensure_ascii=False).encode()
    s["sdk_script"] = {
        "ads": ads({"loadDelayMs": 100, "loads": ["ok", "error:3:no fill"],
                    "shows": [["shown", "verify:true", "complete", "close"]]}),
        "ads_every_step": ads({"shows": [["shown", "renderFail:2:gpu", "verifyFail", "barClick", "close", "complete",
                                          "error:-1:x:y", "verify:true", "verify:false", "skipped", "fillFail:none",
                                          "showFail:7:"], []], "loads": []}),
        "ads_bad_code": ads({"loads": ["error:99999999999:big", "error::x", "error:1"]}),
        "ads_empty": b"\x00{}",
        "billing": billing({"supported": True, "skus": ["a", "b"], "purchases": ["success", "fail:6:canceled"],
                            "receipt": "...", "delayMs": 50}),
        "billing_unsupported": billing({"supported": False, "skus": [], "purchases": [], "receipt": "收据",
                                        "delayMs": 2147483647}),
        "billing_negative_delay": billing({"delayMs": -1}),
        "not_object": b"\x01[1,2]",
    }

    fuzz_scene = json.dumps({
        "name": "Fuzz",
        "objects": [
            {"name": "Main", "tag": "App", "layer": 3, "transform": {"localPosition": [1, 2, 3], "localScale": [1, 1, 1]},
             "components": [{"type": "QorvFuzz.Behaviour", "fields": {
                 "count": 30, "small": 255, "wide": -9007199254740993, "big": 18446744073709551615, "ratio": 0.25,
                 "exact": 1e300, "flag": True, "title": "Pets", "size": [2, 3], "offset": {"x": 1, "y": 2},
                 "edge": [1, 2, 3, 4], "turn": [0, 0, 0, 1], "tint": [1, 0.5, 0, 1], "area": [0, 0, 10, 20],
                 "ids": [4, 5], "names": ["a", "b"], "points": [[1, 2, 3], {"x": 4}]}}]},
            {"name": "UIRoot", "layer": 5,
             "components": [{"type": "engine.RectTransform", "fields": {"sizeDelta": [1080, 1920]}}],
             "children": [{"name": "Loading", "active": False, "transform": {"localEulerAngles": [0, 90, 0]},
                           "components": [{"type": "engine.RectTransform", "fields": {"anchorMin": [0, 0],
                                                                                      "anchorMax": [1, 1]}},
                                          {"type": "engine.UI.Text", "fields": {"text": "Loading…", "fontSize": 28}},
                                          {"type": "engine.UI.Slider", "fields": {"maxValue": 100, "value": 40}}]}]},
        ]}, ensure_ascii=False).encode()
    # References between the objects of one file, by path, by child indices and
    # to a component; the copy (Instantiate) must carry the inner ones over.
    ref_scene = json.dumps({
        "name": "Refs",
        "objects": [
            {"name": "Main", "components": [{"type": "QorvFuzz.Behaviour", "fields": {
                "target": {"ref": "Main/Child/Leaf"}, "place": {"ref": [1, 0]},
                "peer": {"ref": "Main/Child", "component": "QorvFuzz.Behaviour"},
                "any": {"ref": "Other", "component": "engine.RectTransform"}}}],
             "children": [{"name": "Child", "components": [{"type": "QorvFuzz.Behaviour", "fields": {
                 "target": {"ref": "Other"}, "peer": {"ref": [0], "component": None}, "place": None}}],
                 "children": [{"name": "Leaf"}]}]},
            {"name": "Other", "components": [{"type": "engine.RectTransform", "fields": {}}],
             "children": [{"name": "Inner", "components": [{"type": "QorvFuzz.Behaviour", "fields": {
                 "target": {"ref": "Main"}, "any": {"ref": [0, 0], "component": "QorvFuzz.Behaviour"}}}]}]},
        ]}).encode()
    ref_prefab = json.dumps({
        "name": "Refs", "components": [{"type": "QorvFuzz.Behaviour", "fields": {
            "target": {"ref": ""}, "place": {"ref": "A/B"}, "peer": {"ref": [0], "component": "QorvFuzz.Behaviour"},
            "any": {"ref": [0, 0]}}}],
        "children": [{"name": "A", "components": [{"type": "QorvFuzz.Behaviour", "fields": {
            "target": {"ref": [0, 0]}, "peer": {"ref": "", "component": "QorvFuzz.Behaviour"}}}],
            "children": [{"name": "B"}]}]}).encode()
    animator_prefab = json.dumps({
        "name": "Part", "components": [
            {"type": "engine.Animator", "fields": {"cullingMode": 1, "speed": 0.5, "runtimeAnimatorController": {
                "name": "Pet", "clips": [{"name": "Idle", "length": 1.5}, {"name": "Jump", "length": 0}]}}},
            {"type": "engine.SkinnedMeshRenderer", "fields": {
                "bones": [{"ref": "Hip"}, {"ref": [0, 0]}, None], "rootBone": {"ref": "Hip"}}}],
        "children": [{"name": "Hip", "children": [{"name": "Leg"}]}]}).encode()
    s["scene"] = {
        "refs": b"\x00" + ref_scene,
        "refs_prefab": b"\x01" + ref_prefab,
        "bad_refs": b"\x00" + json.dumps({"name": "Bad", "objects": [{"name": "M", "components": [
            {"type": "QorvFuzz.Behaviour", "fields": {"target": {"ref": "Nowhere"}, "peer": {"ref": 5},
                                                      "any": {"ref": "M", "component": "engine.UI.Text"}}}]}]}).encode(),
        "launch": b"\x00" + demo_file("data", "scenes", "Launch.scene.json"),
        "fields": b"\x00" + fuzz_scene,
        # A controller with clips, and a bone list of references.
        "animator_prefab": b"\x01" + animator_prefab,
        "hello_prefab": b"\x01" + demo_file("assets", "_Resource", "Prefabs", "Hello.prefab"),
        "panel_prefab": b"\x01" + demo_file("assets", "_Resource", "Panel", "UpdateConfirmPanel.prefab"),
    }

    s["ini"] = {
        "sections": b"# the game\n[Game]\nname = Pets\n# speed\nspeed=2\n\n[game]\nspeed=3\n[Empty]\n[Other]\nkey==v=\n",
        "bom_crlf": b"\xef\xbb\xbf[A]\r\nx=1\r\n#c\r\n[B]\r\ny = \xe4\xb8\xad\r\n",
        "utf16": "[名字]\nkey=值\n".encode("utf-16"),
        "bad_line": b"[A]\nx=1\nnot a pair\ny=2\n",
        "before_header": b"x=1\n[A]\n",
        "empty_key": b"[A]\n=1\n",
    }

    md5 = lambda b: hashlib.md5(b).hexdigest().encode()
    s["file_list"] = {
        "two_files": b"a.bundle/3/" + md5(b"abc") + b"\r\nzel.zip/0/" + md5(b"") + b"\r\n",
        "line_ends": b"a/1/" + md5(b"x") + b"\nb/2/" + md5(b"yz") + b"\rc/ +3 /" + md5(b"abc"),
        "four_parts": b"a/1/" + md5(b"x") + b"/extra\r\n",
        "bom_utf16": ("a/1/" + md5(b"x").decode() + "\r\n").encode("utf-16"),
        "bad_lines": b"a/1/" + md5(b"x") + b"\r\n\r\n../b/2/" + md5(b"yz") + b"\r\n",
        "reserved": b"_list/1/" + md5(b"x") + b"\r\n.apply/0/" + md5(b"") + b"\r\n",
    }

    def words(table, content, mask=b"*", deep=1, check_only=0, trim=1):
        return (fdp_string(mask, 16) + fdp_string(b"\n".join(table), 96) + content
                + tail((deep + 1, 1), (check_only, 1), (trim, 1)))
    table = demo_file("data", "wordfilter", "words.txt").decode().split("\n")
    table = [w.encode() for w in table if w] + [b""]
    s["word_filter"] = {
        "demo": words(table, " 我是管理员，加我 ".encode() + b"gm ADMIN x"),
        "gaps": words([b"fox", b"ab"], b"f.o.x a..b FOX", deep=2),
        "long_mask": words([b"cat"], b"c-a-t and cat", mask=b"##", deep=1),
        "mask_in_entry": words([b"a*b", b"*"], b"ab a*b", mask=b"*"),
        "check_only": words([b"bad"], b"so bad", check_only=1, trim=0),
        "emoji": words(["\U0001F600".encode(), "系统".encode()], "系 统\U0001F600".encode(), mask="＊".encode(), deep=0),
    }

    message = struct.pack("<H", 5) + b"hello" + struct.pack("<ihq", -2, 7, 1 << 40) + struct.pack(">fd", 1.5, -0.25)
    ops = [9, 3, 1, 5, 7, 8, 10]  # ReadString, ReadInt, ReadShort, ReadLong, ReadFloat, ReadDouble, ReadBuffer
    s["byte_buffer"] = {
        "read_message": message + tail((1, 1), (len(message), 2), *[(o, 1) for o in ops]),
        "read_past_end": b"\x01\x02" + tail((1, 1), (2, 2), (5, 1)),
        # A writer round trip: each value is an op, then its bytes from the end.
        "round_trip": b"\\|" + tail((0, 1), (0, 1), (0x7F, 1), (1, 1), (0xFFFF, 2), (2, 1), (0x80000000, 4),
                                    (4, 1), (0x7FC00001, 4), (6, 1)),
    }

    def fmt(text, *args):
        front, back = b"", []
        for kind, raw, width in args:
            back.append((kind, 1))
            if kind == 11:
                front += fdp_string(raw, 32)
            elif width:
                back.append((raw, width))
        return front + text + tail((len(args), 1), *back)
    s["format"] = {
        "plain": fmt(b"a {0} {1:F2}", (2, 42, 4), (8, struct.unpack("<Q", struct.pack("<d", 3.14159))[0], 8)),
        "align": fmt(b"[{0,-8}|{1,6:D3}]", (11, b"name", 0), (3, 7, 8)),
        "custom": fmt(b"{0:#,##0.00} {0:0.} {0:0.0#} {0:N} {0:N0}",
                      (8, struct.unpack("<Q", struct.pack("<d", -1234567.125))[0], 8)),
        "hex": fmt(b"{0:X8} {0:X} {1:x}", (2, 0xFFFFFF00, 4), (0, 0xF0, 1)),
        "braces": fmt(b"{{{0}}} }} {{", (9, 1, 1)),
        "float_default": fmt(b"{0} {0:G} {0:R} {0:F0}", (7, struct.unpack("<I", struct.pack("<f", 0.1))[0], 4)),
        "char": fmt(b"<{0}>", (10, 0x1F600, 3)),
        "bad_index": fmt(b"{1}", (9, 0, 1)),
    }

    s["build_config"] = {
        "demo": demo_file("assets", "_Resource", "Config", "BuildConfig.txt"),
        "kinds": b'{"appVer":"1.2.3","resVer":7,"flag":true,"none":null,"list":[1,"a"],"map":{"k":0.5}}',
        "bom": b'\xef\xbb\xbf{"appVer":"1.0.0"}',
        "utf16": '{"appVer":"版本"}'.encode("utf-16"),
        "not_object": b"[1,2]",
    }

    s["script_package"] = {
        "demo": zip_archive([(n, d, {"password": SEED_PASSWORD, "deflate": True}) for n, d in scripts]),
        "stored_with_folder": zip_archive([(b"Logic/", b"", {}), (b"Logic/Game.lua", scripts[1][1],
                                                                 {"password": SEED_PASSWORD})]),
        "plain": zip_archive([(b"Main.lua", scripts[0][1], {"deflate": True}), (b"empty.lua", b"", {})]),
        "wrong_password": zip_archive([(b"Main.lua", scripts[0][1], {"password": b"another"})]),
        "bad_name": zip_archive([(b"../x.lua", b"x", {})]),
    }

    rgba = [bytes([255, 0, 0, 255, 0, 255, 0, 128]), bytes([0, 0, 255, 0, 255, 255, 255, 255])]
    s["png"] = {
        "rgba": png(2, 2, 6, 8, rgba),
        "rgb": png(3, 1, 2, 8, [bytes(range(9))]),
        "gray_alpha16": png(1, 2, 4, 16, [b"\x12\x34\xff\xff", b"\x00\x00\x80\x00"]),
        "palette": png(4, 1, 3, 2, [bytes([0b00011011])], palette=bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255]),
                       trns=b"\x00\x80"),
        "gray1": png(8, 1, 0, 1, [b"\xa5"]),
        "interlaced": png(1, 1, 6, 8, [bytes([1, 2, 3, 4])], interlace=1),
    }

    s["text_reader"] = {
        "utf8_bom": b"\xef\xbb\xbfline one\r\nline two\rline three\nlast",
        "utf16le": b"\xff\xfe" + "中文\r\nx\n".encode("utf-16-le"),
        "utf16be": b"\xfe\xff" + "a\rb".encode("utf-16-be"),
        "utf32le": b"\xff\xfe\x00\x00" + "\U0001F600\n".encode("utf-32-le"),
        "utf32be": b"\x00\x00\xfe\xff" + "z\r\n".encode("utf-32-be"),
        "invalid": b"ok \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82\n\n\r\n",
        "lone_surrogate16": b"\xff\xfe\x00\xd8a\x00",
    }

    s["byte_reader"] = {
        "dictionary": b"// comment\na = x\\ny\nb=\nc=1=2\r\n\r\n\t key = value \n",
        "csv": b'a,b,c\n"x,y",z\n"say ""hi""",2\n"l1\nl2",3\n',
        "csv_unclosed": b'x,"abc\ndef',
        "invalid_utf8": b"k\xff=\xc0\xaf\r\x01\x02v",
    }
    return s


# ---- inputs of faults found earlier ------------------------------------------------

def regressions():
    r = {}
    # A precision sized the output: a gigabyte of digits.
    r["format"] = {
        "huge_precision_d": b"{0:D999999999}" + tail((1, 1), (2, 1), (7, 4)),
        "huge_precision_f": b"{0:F999999999}" + tail((1, 1), (8, 1), (struct.unpack("<Q", struct.pack("<d", 1.5))[0], 8)),
        "huge_precision_n": b"{0:N999999999}" + tail((1, 1), (3, 1), (5, 8)),
        "huge_precision_x": b"{0:X999999999}" + tail((1, 1), (2, 1), (255, 4)),
    }
    # A number out of the double's range escaped as the JSON library's own error.
    r["build_config"] = {
        "number_out_of_range": b'{"appVer":"1.0.0","resVer":1e400}',
        "bare_number_out_of_range": b"1e400",
    }
    # 100,000 nested arrays overflowed the stack of the signed-object reader.
    r["signed_object"] = {"deep_nesting": b"\x81" * 100000 + b"\xf6" + tail((1, 1))}
    # Strong encryption (flag bit 6) leaked inside the zip library when opened.
    r["script_package"] = {
        "strong_encryption": zip_archive([(b"Main.lua", b"print(1)", {"password": SEED_PASSWORD, "flags": 0x40})]),
    }
    # The PNG reader allocated what a chunk length or the header claimed before
    # reading the bytes behind it: 2 GB for a few dozen bytes.
    def chunk(kind, data, length=None):
        n = len(data) if length is None else length
        return struct.pack(">I", n) + kind + data + struct.pack(">I", crc(kind + data))
    header = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0))
    r["png"] = {
        "text_longer_than_file": header + chunk(b"tEXt", b"k\x00v", 0x7F000000),
        "pixels_without_data": b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 23000, 23000, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(b"\x00" * 5)) + chunk(b"IEND", b""),
    }
    # Found by the word filter target: a long mask over a deep filter took
    # seconds in the masking (6 s under the sanitizers here).
    r["word_filter"] = {"slow_masking": bytes.fromhex(
        "2a4d6d646d696e0a0d01000000000000e70a0000006e0a6666666666666666666666666666666666666666ef9c8a7c0a"
        "666666666666666666666666666666666600000000001e92929292929292e7b3bb975c7ce7b3bbe7bb5c7cf09fe7980a"
        "bbe792929292929292929292929292929292929292929292929292929292929292929292929292929292929292929292"
        "929292929292929292927a92929292929201012600406200009292929292b0b0b0b0b0b0b0b6b6b6b6b6b6b6b6b6b6b6"
        "b6b6b6b6b692929292929292e7b3bb975c7ce7b3bbe7bb5c7cf09fe7980abbe792929292929292929292929292929292"
        "929292929292929292929292929292929292929292929292929292929292929292929292929292927a92929292929201"
        "012600406200009292929292b0b0b0b0b0b0b0b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6"
        "b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0"
        "b09fb0b0b0b0b0b06e0ae70a000a9ce5ae612b7cefef9af098800affffffffffffffffffffffffffffffffffffffe762"
        "0a2a5cb39a98000002000000006df0696e0ae74ad500028a5c")}
    # Section names were lower-cased again for every header: quadratic.
    # A LIST chunk running past the end made the decoding library loop for ever.
    r["wav"] = {"chunk_past_end": bytes.fromhex(
        "524946464800000057415645666d742010000000010001002256000044ac000002001000"
        "4c4953540c0000fffffffffff7ffffffffffffffffffff46466174611083a09240a260f0")}
    # A name with an empty segment below the prefix gave a folder ending in '/'.
    r["package_folder"] = {"empty_segment": zip_archive([(b"assets/data/Resources/x//c.txt", b"c", {})])}
    r["ini"] = {"many_sections": b"".join(b"[%x]\n" % i for i in range(30000))}
    # A quoted field over many lines was scanned again from its start at every line: quadratic.
    r["byte_reader"] = {"long_quoted_field": b'a,"' + b"x\n" * 200000 + b'",b\n'}
    # The ordered object of the scene loader inserted by linear search: quadratic.
    keys = b",".join(b'"%x":0' % i for i in range(80000))
    r["scene"] = {"many_keys": b'\x00{"name":"Keys","objects":[],' + keys + b"}"}
    return r


def write(folder, files):
    for target, named in files.items():
        d = os.path.join(HERE, folder, target)
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        for name, data in named.items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)


def main():
    write("corpus", seeds())
    write("regressions", regressions())
    return 0


if __name__ == "__main__":
    sys.exit(main())
