#!/usr/bin/env bash
# Writes the runtime tests' video: 8 s of Sorenson H.263 at 320x240 and 12
# frames a second (a moving test pattern with a frame counter; every frame a
# key frame, so that a seek lands on the time asked for, not on an earlier
# key frame) and a 440 Hz tone in MP3, 22050 Hz mono. The same ffmpeg writes
# the same bytes.
# usage: make_test_flv.sh FFMPEG OUTPUT.flv
set -euo pipefail
ffmpeg=$1 out=$2
"$ffmpeg" -nostdin -v error -y \
  -f lavfi -i testsrc=size=320x240:rate=12 \
  -f lavfi -i sine=frequency=440:sample_rate=22050 \
  -t 8 -map 0:v -map 1:a \
  -c:v flv1 -q:v 4 -g 1 -c:a libmp3lame -b:a 64k -ac 1 \
  -fflags +bitexact -flags:v +bitexact -flags:a +bitexact \
  -f flv "$out.tmp"
mv "$out.tmp" "$out"
