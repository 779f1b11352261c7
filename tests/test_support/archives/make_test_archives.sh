#!/bin/bash
# Builds the archives the payload tests embed, from small trees made here:
#   make_test_archives.sh OUT_DIR CORE_DLL PLAIN_DLL
# CORE_DLL (a versioned library) and PLAIN_DLL (one without a version) go
# into the main archive under Common. Writes main.7z, component.7z,
# corrupt.7z, hostile.7z and not_an_archive.bin to OUT_DIR.
set -euo pipefail

out=$1 core_dll=$2 plain_dll=$3
work="$out/trees"
rm -rf "$work"
mkdir -p "$work"

archive() {  # archive NAME DIR [7zz options...]
  local name=$1 dir=$2
  shift 2
  rm -f "$out/$name"
  (cd "$dir" && 7zz a -t7z -bd -bso0 -bsp0 "$@" "$out/$name" .)
}

# The product's file set, one top folder per kind of destination.
main="$work/main"
mkdir -p "$main/Files/Bin" "$main/Files/Data/Empty" "$main/Common/Orvane" \
  "$main/Application Data/Orvane/Skins/system" \
  "$main/Application Data/Orvane/SafeBase"
printf 'new client build\n' >"$main/Files/Bin/Vela.exe"
printf 'readme of the new build\n' >"$main/Files/Bin/readme.txt"
head -c 70000 /dev/zero | tr '\0' 'c' >"$main/Files/Data/config.ini"
cp "$core_dll" "$main/Common/Orvane/core.dll"
cp "$plain_dll" "$main/Common/Orvane/plain.dll"
printf 'shared notes\n' >"$main/Common/Orvane/notes.txt"
printf 'skin\n' >"$main/Application Data/Orvane/Skins/system/skin.bin"
printf 'safe base data\n' >"$main/Application Data/Orvane/SafeBase/safe.dat"
archive main.7z "$main"

# The setup's helper components: extracted below one folder.
component="$work/component"
mkdir -p "$component/sub/deeper"
printf 'component one\n' >"$component/one.txt"
printf 'component two\n' >"$component/sub/two.txt"
printf 'component three\n' >"$component/sub/deeper/three.txt"
archive component.7z "$component"

# Stored without compression, so one changed byte of packed data is a CRC
# error of exactly that file.
corrupt="$work/corrupt"
mkdir -p "$corrupt/Files/Bin"
printf 'fine\n' >"$corrupt/Files/Bin/a_fine.txt"
head -c 4096 /dev/zero | tr '\0' 'd' >"$corrupt/Files/Bin/b_damaged.bin"
archive corrupt.7z "$corrupt" -m0=Copy
# Packed data starts after the 32-byte signature header. Whatever order the
# two files are stored in, byte 2000 of the data lies in the 4096 bytes of
# the damaged one.
offset=$((32 + 2000))
byte=$(dd if="$out/corrupt.7z" bs=1 skip=$offset count=1 status=none | od -An -tu1 | tr -d ' ')
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" |
  dd of="$out/corrupt.7z" bs=1 seek=$offset count=1 conv=notrunc status=none

# Item names that try to leave the mapped folder; 7zz stores names given for
# standard input as they are. (A backslash typed here would be stored as a
# character of the name, not as a separator.)
rm -f "$out/hostile.7z"
for name in 'Files/../../escape_up.txt' 'C:/Files/drive.txt' \
  '/Files/rooted.txt' '//Files/./double.txt' 'Files/sub/../../../inner.txt'; do
  printf '%s\n' "$name" |
    7zz a -t7z -bd -bso0 -bsp0 -si"$name" "$out/hostile.7z"
done

printf 'this is not a 7z archive\n' >"$out/not_an_archive.bin"
rm -rf "$work"
