#!/usr/bin/env bash
# Writes the client's PDF fonts (web/public/fonts) from Debian's fonts-dejavu-core: DejaVu Sans
# regular and bold, cut down to the scripts documents print (Latin with all its extensions, IPA,
# combining marks, Greek, punctuation, currency and other symbols). jsPDF parses the whole file
# for every document and copies its tables into each PDF, so the full 750 kB faces made every
# document about four times slower and 100 kB larger. Needs `apt-get install fonttools`; the
# result is committed, so builds and tests do not need it.
set -euo pipefail
SOURCE=/usr/share/fonts/truetype/dejavu
OUT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/web/public/fonts"
UNICODES="U+0020-007E,U+00A0-024F,U+0250-036F,U+0370-03FF,U+1E00-1EFF,U+2000-206F,U+20A0-20CF"
UNICODES+=",U+2100-22FF,U+25A0-25FF,U+2713,U+2714,U+FFFD"
mkdir -p "$OUT"
for face in DejaVuSans DejaVuSans-Bold; do
  # Every name record is kept: they carry the fonts' copyright and licence.
  pyftsubset "$SOURCE/$face.ttf" --unicodes="$UNICODES" --name-IDs='*' --name-languages='*' \
    --output-file="$OUT/$face.ttf"
done
