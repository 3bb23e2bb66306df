#!/usr/bin/env python3
"""Synthesises the message sound: a soft two-note chime (E6 then A6) with bell-like
partials and an exponential fade. Writes a WAV to stdout's path argument; encode with
  python3 tools/make-message-sound.py /tmp/chime.wav && lame --quiet -m m -b 64 /tmp/chime.wav src/conversations/live/message-sound.mp3
"""
import math, struct, sys, wave

RATE = 44100
LENGTH = 0.55

def note(t, start, freq, amp):
    if t < start:
        return 0.0
    x = t - start
    attack = min(x / 0.006, 1.0)
    decay = math.exp(-x * 7.0)
    partials = math.sin(2 * math.pi * freq * x) + 0.32 * math.sin(2 * math.pi * freq * 2.0 * x) * math.exp(-x * 10) + 0.12 * math.sin(2 * math.pi * freq * 3.01 * x) * math.exp(-x * 16)
    return amp * attack * decay * partials

def main(path):
    frames = bytearray()
    total = int(RATE * LENGTH)
    for i in range(total):
        t = i / RATE
        v = note(t, 0.0, 1318.5, 0.33) + note(t, 0.09, 1760.0, 0.30)
        tail = min((total - i) / (RATE * 0.03), 1.0)
        frames += struct.pack('<h', int(max(-1.0, min(1.0, v * tail)) * 32000))
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))

if __name__ == '__main__':
    main(sys.argv[1])
