#!/bin/sh
# Builds the image-loader fuzz target with AFL++'s compiler under
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   fuzz/build.sh [out-dir]     (default: /tmp/kontur-fuzz)
# Only the loader and the few sources it calls are compiled; the decoding
# libraries (libjpeg, libpng, giflib, zlib) are the system's, uninstrumented.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-/tmp/kontur-fuzz}
mkdir -p "$out"
CXX=${CXX:-afl-clang-fast++}
flags="-std=c++17 -O1 -g -fno-omit-frame-pointer -ffp-contract=off
       -fsanitize=address,undefined -fno-sanitize-recover=undefined -I$src/src"
objs=
for f in IMGutil/FileIO.cpp IMGutil/ImgDecode.cpp A_ANF/PPP/Disp.cpp A_ANF/PPP/RawIO.cpp \
         A_ANF/PPP/TextFile.cpp A_ANF/Array/ArrayAnf.cpp IMGPROC/Proc/ImgZug.cpp; do
    o="$out/$(echo "$f" | tr / _).o"
    $CXX $flags -c "$src/src/$f" -o "$o"
    objs="$objs $o"
done
$CXX $flags -c "$src/fuzz/img_loader.cpp" -o "$out/img_loader.o"
$CXX -fsanitize=address,undefined -o "$out/img_loader" "$out/img_loader.o" $objs \
    -ljpeg -lpng -lgif -lz -lm
echo "built $out/img_loader"
