#!/usr/bin/env bash
# Synthesises every sound effect and the looping music track with sox.
# Usage: tools/assets/make_sounds.sh [DATA_DIR]   (default: data/ beside this script's repository)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
data=${1:-$root/data}
sounds=$data/sounds
music=$data/music
mkdir -p "$sounds" "$music"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rate=44100
# Effects are peak-normalised to this level (dBFS); the music sits well below them.
fx_peak=-6
music_peak=-16

tone() { # tone FILE SECONDS SYNTH-ARGS... : one mono note with a short fade in and out
    local f=$1 d=$2; shift 2
    sox -q -n -r $rate -c 1 -b 16 "$f" synth "$d" "$@" fade q 0.003 "$d" "$(awk "BEGIN{print $d*0.6}")" gain -8
}

fx() { # fx NAME PARTS... : joins the parts in order, softens the top end, normalises, writes NAME.ogg
    local name=$1; shift
    sox -q "$@" -r $rate -c 1 "$tmp/$name.wav" lowpass 6000 gain -n $fx_peak
    sox -q "$tmp/$name.wav" -C 3 "$sounds/$name.ogg"
}

# Clicks stay under 50 ms.
tone "$tmp/mc.wav" 0.035 sine 1400 sine 2100 remix 1-2
fx menu-click "$tmp/mc.wav"
tone "$tmp/k.wav" 0.025 sine 1900
fx click "$tmp/k.wav"
tone "$tmp/kr.wav" 0.045 sine 1100-700
fx click-remove "$tmp/kr.wav"

# Short cues.
tone "$tmp/qs1.wav" 0.09 pluck 880
tone "$tmp/qs2.wav" 0.16 pluck 1319
fx question-show "$tmp/qs1.wav" "$tmp/qs2.wav"
tone "$tmp/af.wav" 0.07 sine 330-220
fx answer-fill "$tmp/af.wav"
tone "$tmp/au.wav" 0.07 sine 520-700
fx answer-unfill "$tmp/au.wav"
tone "$tmp/lk1.wav" 0.07 square 160
sox -q -n -r $rate -c 1 -b 16 "$tmp/gap.wav" trim 0 0.04
tone "$tmp/lk2.wav" 0.09 square 130
sox -q "$tmp/lk1.wav" "$tmp/gap.wav" "$tmp/lk2.wav" "$tmp/lk.wav" lowpass 900
fx menu-locked "$tmp/lk.wav"

# Verdicts stay under half a second.
tone "$tmp/c1.wav" 0.12 pluck 784
tone "$tmp/c2.wav" 0.3 pluck 1047 pluck 1568 remix 1-2
fx answer-correct "$tmp/c1.wav" "$tmp/c2.wav"
tone "$tmp/w.wav" 0.42 sawtooth 220-140
sox -q "$tmp/w.wav" "$tmp/w2.wav" lowpass 700
fx answer-wrong "$tmp/w2.wav"

# Fanfares stay under 1.5 s.
notes() { # notes OUT SECONDS-EACH FREQ... : a plucked arpeggio
    local out=$1 d=$2; shift 2
    local parts=()
    local i=0
    for f in "$@"; do
        tone "$tmp/n$i.wav" "$d" pluck "$f" pluck "$(awk "BEGIN{print $f*1.5}")" remix 1-2
        parts+=("$tmp/n$i.wav")
        i=$((i + 1))
    done
    sox -q "${parts[@]}" "$out"
}
notes "$tmp/lu.wav" 0.16 523 659 784
tone "$tmp/lu2.wav" 0.7 pluck 1047 pluck 1319 pluck 1568 remix 1-3
fx level-unlocked "$tmp/lu.wav" "$tmp/lu2.wav"
notes "$tmp/pi.wav" 0.1 1568 2093
tone "$tmp/pi2.wav" 0.3 pluck 2637
fx popup-items-received "$tmp/pi.wav" "$tmp/pi2.wav"
# Each further star rings one step higher.
tone "$tmp/s1.wav" 0.6 pluck 1047 pluck 1568 remix 1-2
fx star1-received "$tmp/s1.wav"
tone "$tmp/s2.wav" 0.65 pluck 1175 pluck 1760 remix 1-2
fx star2-received "$tmp/s2.wav"
tone "$tmp/s3.wav" 0.75 pluck 1319 pluck 1976 pluck 2637 remix 1-3
fx star3-received "$tmp/s3.wav"

# Music: a gentle four-chord arpeggio, 16 bars at 96 beats a minute, built to loop without a seam
# (every note has died away before the loop point).
beat=0.3125
parts=()
i=0
for chord in "262 330 392 523" "220 262 330 440" "175 220 262 349" "196 247 294 392"; do
    for rep in 1 2; do
        for f in $chord; do
            sox -q -n -r $rate -c 1 -b 16 "$tmp/m$i.wav" synth $beat pluck "$f" fade q 0.005 $beat 0.12 gain -8
            parts+=("$tmp/m$i.wav")
            i=$((i + 1))
        done
    done
done
sox -q "${parts[@]}" "$tmp/arp.wav"
sox -q "$tmp/arp.wav" "$tmp/arp.wav" "$tmp/arp2.wav"
# A soft bass note under each chord.
bass=()
j=0
for f in 131 110 87 98; do
    sox -q -n -r $rate -c 1 -b 16 "$tmp/b$j.wav" synth $(awk "BEGIN{print $beat*8}") sine "$f" fade q 0.05 $(awk "BEGIN{print $beat*8}") 0.6 gain -8
    bass+=("$tmp/b$j.wav")
    j=$((j + 1))
done
sox -q "${bass[@]}" "${bass[@]}" "$tmp/bass.wav"
sox -q -m "$tmp/arp2.wav" "$tmp/bass.wav" "$tmp/mix.wav" lowpass 4000 gain -n $music_peak
sox -q "$tmp/mix.wav" -C 2 "$music/theme-loop.ogg"

echo "make_sounds: $(ls "$sounds" | wc -l) effects in $sounds, music in $music"
