#!/usr/bin/env bash
# JPEG decoding and EXIF reading beside the standard tools, on the same files
# in the same run:
#   - a 24-megapixel JPEG decoded at full size and at 1/8 by bench_jpeg and
#     by djpeg -scale (both on libjpeg-turbo; target ratio 1.05 or less);
#   - the EXIF of 500 files read by bench_jpeg and by exiv2 -pa (target: at
#     least 10 times faster);
#   - the metadata of 500 files with maker notes of six makers printed by
#     bench_jpeg --print-metadata and by exiv2 -pa, both timed as whole
#     processes (target: at least 3 times faster).
#   bench/jpeg_vs_tools.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bench/bench_jpeg
for tool in djpeg cjpeg exiv2 python3; do
  command -v "$tool" >/dev/null || { echo "jpeg_vs_tools: $tool missing"; exit 1; }
done
[ -x "$bench" ] || { echo "jpeg_vs_tools: build $bench first"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The 24-megapixel picture: a textured 6000 x 4000 PPM through cjpeg.
python3 - "$work/big.ppm" <<'PY'
import sys
w, h = 6000, 4000
row = bytearray(w * 3)
with open(sys.argv[1], 'wb') as f:
    f.write(b'P6\n%d %d\n255\n' % (w, h))
    for y in range(h):
        for x in range(0, w * 3, 3):
            row[x] = (x * 7 + y) & 255
            row[x + 1] = ((x // 3) ^ y) & 255
            row[x + 2] = (y // 16 + x // 96) & 255
        f.write(row)
PY
cjpeg -quality 90 -outfile "$work/big.jpg" "$work/big.ppm"
rm -f "$work/big.ppm"

# 500 files with EXIF, IPTC and a comment, written by exiv2.
mkdir -p "$work/exif"
cjpeg -quality 80 -outfile "$work/exif/p0.jpg" <(python3 -c "import sys; sys.stdout.buffer.write(b'P6\n64 48\n255\n' + bytes(range(256)) * 36)")
exiv2 -M'set Exif.Image.Make Canon' -M'set Exif.Image.Model EOS 5D' -M'set Exif.Image.DateTime 2024:05:06 12:34:56' \
  -M'set Exif.Photo.ExposureTime 1/250' -M'set Exif.Photo.FNumber 28/10' -M'set Exif.Photo.ISOSpeedRatings 400' \
  -M'set Exif.Photo.FocalLength 50/1' -M'set Exif.Photo.Flash 25' -M'set Exif.GPSInfo.GPSLatitude 51/1 30/1 0/1' \
  -M'set Iptc.Application2.City Perth' "$work/exif/p0.jpg"
for i in $(seq 1 499); do cp "$work/exif/p0.jpg" "$work/exif/p$i.jpg"; done

# 500 files with maker notes, about a sixth of each maker exiv2 writes.
mkdir -p "$work/notes"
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
  cp "$work/exif/p0.jpg" "$work/notes/m$m.jpg"
  exiv2 "${args[@]}" "$work/notes/m$m.jpg"
done
for i in $(seq 0 499); do cp "$work/notes/m$((i % ${#makers[@]})).jpg" "$work/notes/n$i.jpg"; done
rm -f "$work"/notes/m*.jpg

ms() { python3 -c "import time; print(time.perf_counter() * 1000)"; }
# Runs a command n times; prints the mean wall time in ms.
timeit() {
  local n=$1; shift
  local t0 t1
  t0=$(ms)
  for _ in $(seq "$n"); do "$@" >/dev/null; done
  t1=$(ms)
  python3 -c "print(($t1 - $t0) / $n)"
}

# Mean wall time in ms of one of bench_jpeg's benchmarks.
ours() {
  ORVINEL_BENCH_JPEG="$work/big.jpg" ORVINEL_BENCH_EXIF_DIR="$work/exif" \
    "$bench" --benchmark_filter="^$1" --benchmark_format=csv 2>/dev/null | awk -F, 'NR == 2 { print $3 }'
}
alloc=$(ours BM_Bitmap24MP)
full=$(ours BM_DecodeFull)
eighth=$(ours BM_DecodeEighth)
exif=$(ours BM_ReadExif500)

djfull=$(timeit 5 djpeg -outfile /dev/null "$work/big.jpg")
djeighth=$(timeit 10 djpeg -scale 1/8 -outfile /dev/null "$work/big.jpg")
exv=$(timeit 3 exiv2 -pa "$work"/exif/*.jpg)
notes=$(timeit 5 "$bench" --print-metadata "$work"/notes/*.jpg)
exvnotes=$(timeit 3 exiv2 -pa "$work"/notes/*.jpg)

python3 - "$full" "$djfull" "$eighth" "$djeighth" "$exif" "$exv" "$alloc" "$notes" "$exvnotes" <<'PY'
import sys
f, df, e, de, x, ex, a, n, en = map(float, sys.argv[1:])
print("24 MP JPEG, full size:  ours %8.1f ms   djpeg %8.1f ms   ratio %.3f (target <= 1.05)" % (f, df, f / df))
print("   of which the 72 MB bitmap: %.1f ms; decoding alone: ratio %.3f" % (a, (f - a) / df))
print("24 MP JPEG, 1/8 scale:  ours %8.1f ms   djpeg %8.1f ms   ratio %.3f (target <= 1.05)" % (e, de, e / de))
print("EXIF of 500 files:      ours %8.1f ms   exiv2 %8.1f ms   %.1fx faster (target >= 10)" % (x, ex, ex / x))
print("maker notes, 500 files: ours %8.1f ms   exiv2 %8.1f ms   %.1fx faster (target >= 3; whole processes)" % (n, en, en / n))
PY
