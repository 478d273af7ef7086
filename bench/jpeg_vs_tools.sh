#!/usr/bin/env bash
# JPEG decoding and EXIF reading beside the standard tools, on the same files
# in the same run.
#
#   bench/jpeg_vs_tools.sh [build folder, default build]
#
# Whole processes on both sides, timed by hyperfine (warm-up runs, medians):
#   - a 24-megapixel JPEG decoded at full size by `bench_jpeg --decode` and
#     by `djpeg -outfile /dev/null` (both on libjpeg-turbo; target 1.05);
#   - the EXIF of 500 files read by `bench_jpeg --exif` and by `exiv2 -pa`
#     (target: at least 10 times faster, ratio 0.1);
#   - the metadata of 500 files with maker notes of six makers printed by
#     `bench_jpeg --print-metadata` and by `exiv2 -pa` (target: at least 3
#     times faster, ratio 0.33).
# In process on both sides, by Google Benchmark in one run of bench_jpeg:
#   - our full decode into a reused bitmap beside a plain libjpeg-turbo
#     decode loop into a reused buffer (target 1.05);
#   - the first fill of a fresh 72 MB bitmap beside a fill and a memcpy of
#     memory already in place.
# Ratio = ours / theirs: below 1 ours is faster.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need_bench "${1:-build}" bench_jpeg
need_hyperfine
need_tools djpeg cjpeg exiv2 python3
make_work jpeg-bench

echo "making the files ..."
make_big_jpeg "$WORK/big.jpg"

# 500 files with EXIF, IPTC and a comment, written by exiv2.
mkdir -p "$WORK/exif"
cjpeg -quality 80 -outfile "$WORK/exif/p0.jpg" <(python3 -c "import sys; sys.stdout.buffer.write(b'P6\n64 48\n255\n' + bytes(range(256)) * 36)")
exiv2 -M'set Exif.Image.Make Canon' -M'set Exif.Image.Model EOS 5D' -M'set Exif.Image.DateTime 2024:05:06 12:34:56' \
  -M'set Exif.Photo.ExposureTime 1/250' -M'set Exif.Photo.FNumber 28/10' -M'set Exif.Photo.ISOSpeedRatings 400' \
  -M'set Exif.Photo.FocalLength 50/1' -M'set Exif.Photo.Flash 25' -M'set Exif.GPSInfo.GPSLatitude 51/1 30/1 0/1' \
  -M'set Iptc.Application2.City Perth' "$WORK/exif/p0.jpg"
for i in $(seq 1 499); do cp "$WORK/exif/p0.jpg" "$WORK/exif/p$i.jpg"; done
exif_files=$(printf '%s ' "$WORK"/exif/*.jpg)

# 500 files with maker notes, about a sixth of each maker exiv2 writes.
mkdir -p "$WORK/notes"
makers=(
  "Canon|Exif.Canon.0x0001 Short 66 1 30 0 5 0 0 1 0 0 0 0 0 65535 1 0 18 3 0 12291 4 0 0 0 70 18 1 0 0 0 0 0 1|Exif.Canon.0x000f Short 4 257 1025|Exif.Canon.0x0006 Ascii IMG:EOS 5D JPEG|Exif.Canon.0x0009 Ascii Ann"
  "NIKON CORPORATION|Exif.Nikon3.0x0084 Rational 24/1 70/1 28/10 28/10|Exif.Nikon3.0x008d Ascii MODE2|Exif.Nikon3.0x0004 Ascii FINE|Exif.Nikon3.0x0002 Short 0 200"
  "OLYMPUS OPTICAL CO.,LTD|Exif.Olympus.0x0201 Short 2|Exif.Olympus.0x0202 Short 1|Exif.Olympus.0x0207 Ascii OV10-71|Exif.Olympus.0x0204 Rational 0/100"
  "FUJIFILM|Exif.Fujifilm.0x1000 Ascii NORMAL|Exif.Fujifilm.0x1001 Short 3|Exif.Fujifilm.0x1002 Short 256|Exif.Fujifilm.0x1031 Short 512"
  "Minolta Co., Ltd.|Exif.Minolta.0x0e00 Undefined 1 2 3 4 5 6 7 8 9 10"
  "CASIO|Exif.Casio.0x0001 Short 1|Exif.Casio.0x0002 Short 3|Exif.Casio.0x0006 Long 1500 7|Exif.Casio.0x0014 Short 100"
)
for m in "${!makers[@]}"; do
  IFS='|' read -r -a parts <<< "${makers[$m]}"
  args=(-M"set Exif.Image.Make ${parts[0]}" -M"set Exif.Image.Model Test" -M"set Exif.Photo.ExifVersion 48 50 50 48"
        -M"set Exif.Photo.ExposureTime 1/250" -M"set Exif.Photo.FNumber 28/10")
  for p in "${parts[@]:1}"; do args+=(-M"set $p"); done
  cp "$WORK/exif/p0.jpg" "$WORK/notes/m$m.jpg"
  exiv2 "${args[@]}" "$WORK/notes/m$m.jpg"
done
for i in $(seq 0 499); do cp "$WORK/notes/m$((i % ${#makers[@]})).jpg" "$WORK/notes/n$i.jpg"; done
rm -f "$WORK"/notes/m*.jpg
note_files=$(printf '%s ' "$WORK"/notes/*.jpg)

echo "timing whole processes ..."
echo
pair_heading ours tool
whole_pair "24 MP JPEG, full size (djpeg)" 1.05 "$BENCH --decode $WORK/big.jpg" "djpeg -outfile /dev/null $WORK/big.jpg"
whole_pair "EXIF of 500 files (exiv2 -pa)" 0.1 "$BENCH --exif $WORK/exif" "exiv2 -pa $exif_files"
whole_pair "maker notes, 500 files (exiv2 -pa)" 0.33 "$BENCH --print-metadata $note_files" "exiv2 -pa $note_files"

echo
echo "timing in process ..."
export ORVINEL_BENCH_JPEG=$WORK/big.jpg ORVINEL_BENCH_EXIF_DIR=$WORK/exif
REPS=5 time_ours_spread 'BM_DecodeFullReused|BM_LibjpegReused|BM_FirstFill|BM_Fill72MBReused|BM_Memcpy72MB'
echo
pair_heading ours reference
side_by_side "decode into a reused bitmap" BM_DecodeFullReused BM_LibjpegReused 1.05
side_by_side "first fill, fresh 72 MB bitmap" BM_FirstFill72MB BM_Memcpy72MB
side_by_side "  the same on small pages" BM_FirstFill72MBSmallPages BM_Memcpy72MB
side_by_side "fill of 72 MB in place" BM_Fill72MBReused BM_Memcpy72MB
echo
echo "references: libjpeg-turbo's own decode loop into a reused buffer; a memcpy of 72 MB in place"
echo "djpeg: $(djpeg -version 2>&1 | head -1); exiv2: $(exiv2 --version | head -1)"
