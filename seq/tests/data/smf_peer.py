"""MIDI file peer for the tests, on python3-mido.

  smf_peer.py make DIR   writes a set of Standard MIDI Files made by mido
  smf_peer.py dump FILE  prints FILE's events in midicsv's CSV layout

The files keep to what the song model holds without a lossy conversion:
every channel's first message is a note-on at time 0 (so no setup
area, also when a format 0 file's channels become tracks of their own), no bank-select or data-entry controllers, time and key signatures
at measure starts of the conductor, texts and lyrics after time 0.
"""
import os
import random
import sys

import mido
from mido.midifiles.meta import _key_signature_encode

SAFE_CONTROLLERS = [1, 2, 4, 5, 11, 64, 65, 71, 74, 91, 93]
WORDS = ["la", "Hel", "lo", "world", "sing", "along", "again"]


def conductor(rng, div, length, title):
    t = mido.MidiTrack()
    t.append(mido.MetaMessage("track_name", name=title, time=0))
    t.append(mido.MetaMessage("copyright", text="(c) peers", time=0))
    t.append(mido.MetaMessage("smpte_offset", frame_rate=25, hours=1, minutes=2, seconds=3, frames=4, sub_frames=0, time=0))
    t.append(mido.MetaMessage("sequencer_specific", data=(0, 0, 0x41), time=0))
    events = []
    tick = 0
    num, den = 4, 4
    events.append((0, mido.MetaMessage("time_signature", numerator=4, denominator=4)))
    events.append((0, mido.MetaMessage("key_signature", key="C")))
    events.append((0, mido.MetaMessage("set_tempo", tempo=500000)))
    while tick < length:
        measure = num * div * 4 // den
        tick += measure * rng.randint(1, 3)
        r = rng.random()
        if r < 0.3:
            num, den = rng.choice([(3, 4), (6, 8), (4, 4), (2, 2), (7, 8)])
            events.append((tick, mido.MetaMessage("time_signature", numerator=num, denominator=den)))
        elif r < 0.5:
            events.append((tick, mido.MetaMessage("key_signature", key=rng.choice(list(_key_signature_encode)))))
        events.append((tick + rng.randint(0, div), mido.MetaMessage("set_tempo", tempo=rng.randint(250000, 1500000))))
        if rng.random() < 0.5:
            events.append((tick + 1, mido.MetaMessage("marker", text="M%d" % tick)))
    events.sort(key=lambda e: e[0])
    last = 0
    for at, m in events:
        m.time = at - last
        last = at
        t.append(m)
    t.append(mido.MetaMessage("end_of_track", time=0))
    return t


def music(rng, div, length, channels, name, with_meta):
    t = mido.MidiTrack()
    events = []
    if name is not None:
        t.append(mido.MetaMessage("track_name", name=name, time=0))
        t.append(mido.MetaMessage("midi_port", port=rng.randint(0, 3), time=0))
    # Each channel starts with a note, so that no track ever has a setup area.
    seq = 0
    for ch in channels:
        events.append((0, seq, mido.Message("note_on", channel=ch, note=60, velocity=90)))
        events.append((div // 2, seq + 1, mido.Message("note_off", channel=ch, note=60, velocity=0)))
        seq += 2
    for _ in range(rng.randint(20, 60)):
        at = rng.randint(1, length)
        ch = rng.choice(channels)
        kind = rng.random()
        if kind < 0.45:
            key = rng.randint(20, 100)
            dur = rng.randint(0, div * 2)
            off = rng.random() < 0.5
            events.append((at, seq, mido.Message("note_on", channel=ch, note=key, velocity=rng.randint(1, 127))))
            msg = (mido.Message("note_off", channel=ch, note=key, velocity=rng.randint(0, 127)) if off
                   else mido.Message("note_on", channel=ch, note=key, velocity=0))
            events.append((at + dur, seq + 1, msg))
        elif kind < 0.6:
            events.append((at, seq, mido.Message("control_change", channel=ch, control=rng.choice(SAFE_CONTROLLERS), value=rng.randint(0, 127))))
        elif kind < 0.67:
            events.append((at, seq, mido.Message("program_change", channel=ch, program=rng.randint(0, 127))))
        elif kind < 0.74:
            events.append((at, seq, mido.Message("pitchwheel", channel=ch, pitch=rng.randint(-8192, 8191))))
        elif kind < 0.8:
            events.append((at, seq, mido.Message("aftertouch", channel=ch, value=rng.randint(0, 127))))
        elif kind < 0.86:
            events.append((at, seq, mido.Message("polytouch", channel=ch, note=rng.randint(0, 127), value=rng.randint(0, 127))))
        elif kind < 0.91:
            data = [0x43, 0x10] + [rng.randint(0, 127) for _ in range(rng.randint(1, 20))]
            events.append((at, seq, mido.Message("sysex", data=data)))
        elif with_meta and kind < 0.95:
            events.append((at, seq, mido.MetaMessage("lyrics", text=rng.choice(WORDS))))
        elif with_meta:
            events.append((at, seq, mido.MetaMessage("text", text="text %d" % at)))
        seq += 2
    events.sort(key=lambda e: (e[0], e[1]))
    last = 0
    for at, _, m in events:
        m.time = at - last
        last = at
        t.append(m)
    t.append(mido.MetaMessage("end_of_track", time=div))
    return t


def make(outdir):
    os.makedirs(outdir, exist_ok=True)
    rng = random.Random(20261221)
    n = 0
    for div in [96, 120, 192, 384, 480, 960, 1000]:
        length = div * 24
        # Format 1: a conductor and three tracks.
        f = mido.MidiFile(type=1, ticks_per_beat=div)
        f.tracks.append(conductor(rng, div, length, "Peer song %d" % div))
        for i in range(3):
            f.tracks.append(music(rng, div, length, [i, (i + 4) % 16], "Track %d" % i, True))
        f.save(os.path.join(outdir, "peer_f1_%d.mid" % div))
        # Format 0: every channel in one chunk, with the conductor's maps.
        f0 = mido.MidiFile(type=0, ticks_per_beat=div)
        merged = mido.merge_tracks([conductor(rng, div, length, "Zero %d" % div),
                                    music(rng, div, length, [0, 1, 9], None, False)])
        f0.tracks.append(merged)
        f0.save(os.path.join(outdir, "peer_f0_%d.mid" % div))
        n += 2
    print(n)


def q(s):
    out = []
    for ch in s:
        if ch == '"' or ch == "\\":
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % (ord(ch) & 0xFF))
    return '"' + "".join(out) + '"'


TEXT_TYPES = {"text": "Text_t", "copyright": "Copyright_t", "track_name": "Title_t", "instrument_name": "Instrument_name_t",
              "lyrics": "Lyric_t", "marker": "Marker_t", "cue_marker": "Cue_point_t"}


def dump(path):
    f = mido.MidiFile(path)
    print("0, 0, Header, %d, %d, %d" % (f.type, len(f.tracks), f.ticks_per_beat))
    for i, track in enumerate(f.tracks, 1):
        at = 0
        print("%d, 0, Start_track" % i)
        for m in track:
            at += m.time
            p = "%d, %d, " % (i, at)
            t = m.type
            if t == "note_on":
                print(p + "Note_on_c, %d, %d, %d" % (m.channel, m.note, m.velocity))
            elif t == "note_off":
                print(p + "Note_off_c, %d, %d, %d" % (m.channel, m.note, m.velocity))
            elif t == "control_change":
                print(p + "Control_c, %d, %d, %d" % (m.channel, m.control, m.value))
            elif t == "program_change":
                print(p + "Program_c, %d, %d" % (m.channel, m.program))
            elif t == "pitchwheel":
                print(p + "Pitch_bend_c, %d, %d" % (m.channel, m.pitch + 8192))
            elif t == "aftertouch":
                print(p + "Channel_aftertouch_c, %d, %d" % (m.channel, m.value))
            elif t == "polytouch":
                print(p + "Poly_aftertouch_c, %d, %d, %d" % (m.channel, m.note, m.value))
            elif t == "sysex":
                print(p + "System_exclusive, %d" % (len(m.data) + 1))
            elif t == "set_tempo":
                print(p + "Tempo, %d" % m.tempo)
            elif t == "time_signature":
                den = m.denominator.bit_length() - 1
                print(p + "Time_signature, %d, %d, %d, %d" % (m.numerator, den, m.clocks_per_click, m.notated_32nd_notes_per_beat))
            elif t == "key_signature":
                k, minor = _key_signature_encode[m.key]
                print(p + "Key_signature, %d, %s" % (k, '"minor"' if minor else '"major"'))
            elif t == "smpte_offset":
                print(p + "SMPTE_offset, %d, %d, %d, %d, %d" % (m.hours, m.minutes, m.seconds, m.frames, m.sub_frames))
            elif t == "sequencer_specific":
                print(p + "Sequencer_specific, %d, %s" % (len(m.data), ", ".join(str(b) for b in m.data)))
            elif t == "end_of_track":
                print(p + "End_track")
            elif t in TEXT_TYPES:
                text = m.name if hasattr(m, "name") else m.text
                print(p + TEXT_TYPES[t] + ", " + q(text))
            elif t == "midi_port":
                print(p + "MIDI_port, %d" % m.port)
            elif t == "channel_prefix":
                print(p + "Channel_prefix, %d" % m.channel)
            else:
                print(p + "Unknown_meta_event")
    print("0, 0, End_of_file")


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        dump(sys.argv[2])
