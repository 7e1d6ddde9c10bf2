#!/usr/bin/env bash
# Lumvik end to end: the real program on a real X server (Xvfb), with xclip
# and a clipboard owner of our own as the programs that copy and paste.
set -u
lumvik=$1
owner_program=$2
caption=${LUMVIK_CAPTION:?set to the window caption by the build}
convert=$3
data=$4
source "$(dirname "$0")/e2e_session.sh"

# copy TEXT [TYPE]: xclip owns the clipboard until another program takes it.
copy() {
  printf '%s' "$1" | xclip -quiet -selection clipboard -t "${2:-UTF8_STRING}" -i \
    >/dev/null 2>&1 &
  owner=$!
  pids+=("$owner")
  sleep 0.2
}

# expect_converted NAME TEXT: within about two seconds of the copy.
expect_converted() {
  local got
  for _ in $(seq 40); do
    got=$(paste_text)
    [ "$got" = "$2" ] && return 0
    sleep 0.05
  done
  fail "$1: the clipboard holds '$got', not '$2'"
}

start_lumvik "$lumvik" "$scratch/lumvik.log" || exit 1
title=$(xprop -id "$window" _NET_WM_NAME)
[ "$title" = "_NET_WM_NAME(UTF8_STRING) = \"$caption\"" ] || fail "title: $title"
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "lumvik", "Lumvik"' ] || fail "window class: $class"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32 x 32 window icon"
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "632x305" ] || fail "size: $size"

copy "kot i pies"
expect_left_alone "while off" "kot i pies"

xdotool key w
copy $'To jest tekst o kocie\r\ni psie w domu.\r\n'
expect_converted "multi-line passage" "To jest tekst o&nbsp;kocie i&nbsp;psie w&nbsp;domu."

copy $'  kot  \n\n\t\ni   pies \n'
expect_converted "blanks and blank lines, the run after a word tied whole" "kot i&nbsp;pies"

copy "zażółć gęślą jaźń: ó i ż"
expect_converted "Polish letters" "zażółć gęślą jaźń: ó&nbsp;i&nbsp;ż"

# A passage of HTML with a <pre> block converts as lumvik-convert converts
# it, which ends its line.
xclip -quiet -selection clipboard -i "$data/markup.html" >/dev/null 2>&1 &
owner=$!
pids+=("$owner")
"$convert" "$data/markup.html" >"$scratch/markup.expected"
for _ in $(seq 40); do
  { paste_text; echo; } | cmp -s - "$scratch/markup.expected" && break
  sleep 0.05
done
{ paste_text; echo; } | cmp -s - "$scratch/markup.expected" ||
  fail "HTML passage: the clipboard differs from what lumvik-convert gives"

copy "i&nbsp;w&nbsp;domu"
expect_left_alone "unchanged text" "i&nbsp;w&nbsp;domu"

copy $' \n\t\n '
expect_left_alone "blank text" $' \n\t\n '

printf '\x89PNG\r\n\x1a\n' >"$scratch/picture.png"
xclip -quiet -selection clipboard -t image/png -i "$scratch/picture.png" >/dev/null 2>&1 &
owner=$!
pids+=("$owner")
sleep 2.5
kill -0 "$owner" 2>/dev/null || fail "picture: the clipboard was taken from its owner"
targets=$(timeout 5 xclip -selection clipboard -o -t TARGETS 2>/dev/null)
grep -qx 'image/png' <<<"$targets" || fail "picture: the clipboard lost its picture"

# own_clipboard TEXT [FORMAT VALUE]...: our owner program holds the clipboard.
own_clipboard() {
  "$owner_program" "$@" >"$scratch/owner.out" 2>&1 &
  owner=$!
  pids+=("$owner")
  for _ in $(seq 50); do grep -q ready "$scratch/owner.out" && return 0; sleep 0.1; done
  fail "the clipboard owner did not start: $(cat "$scratch/owner.out")"
}

own_clipboard "hasło i sekret" x-kde-passwordManagerHint secret
expect_left_alone "secret" "hasło i sekret"

# Bytes that are not UTF-8 come back as they went, or the clipboard is left
# alone where they cannot be read as they are; never as U+FFFD.
copy $'\xff\xfe i kot'
sleep 2.5
got=$(paste_text | od -An -tx1 | tr -d ' \n')
case "$got" in
  fffe2069266e6273703b6b6f74 | fffe2069206b6f74) ;;
  *) fail "bytes not UTF-8 from xclip: the clipboard holds $got" ;;
esac
own_clipboard - text/plain $'kot \xff\xfe i kot' "text/plain;charset=utf-8" $'kot \xff\xfe i kot'
for target in UTF8_STRING text/plain "text/plain;charset=utf-8"; do
  for _ in $(seq 40); do
    got=$(timeout 5 xclip -selection clipboard -o -t "$target" 2>/dev/null | od -An -tx1 | tr -d ' \n')
    [ "$got" = 6b6f7420fffe2069266e6273703b6b6f74 ] && break
    sleep 0.05
  done
  [ "$got" = 6b6f7420fffe2069266e6273703b6b6f74 ] ||
    fail "bytes not UTF-8 as $target: the clipboard holds $got"
done

# A copy with formatting gets both flavours back: the text joined as ever,
# the HTML with its tags, attributes and lines, and the ties in its text.
own_clipboard "Kot i pies w domu" text/html $'<p class="a b">Kot i <b>pies</b>\nw domu</p>'
expect_converted "text beside HTML" "Kot i&nbsp;pies w&nbsp;domu"
html=$(timeout 5 xclip -selection clipboard -o -t text/html 2>/dev/null)
[ "$html" = $'<p class="a b">Kot i&nbsp;<b>pies</b>\nw&nbsp;domu</p>' ] ||
  fail "HTML beside the text: the clipboard holds '$html'"

# A passage copied from a browser, as a reader of the pasted formatting sees
# it: laid out by Chromium, it looks as before and breaks at no tie.
fragment=$(dirname "$0")/browser/fragment.html
own_clipboard "Kot i pies" text/html "$(cat "$fragment")"
expect_converted "text beside a browser's HTML" "Kot i&nbsp;pies"
timeout 5 xclip -selection clipboard -o -t text/html >"$scratch/fragment.html" 2>/dev/null
python3 -B "$(dirname "$0")/browser_html_check.py" --expect-ties-at-breaks \
  "$fragment" "$scratch/fragment.html" >"$scratch/browser.log" 2>&1 ||
  fail "a browser's HTML, as Chromium shows it: $(cat "$scratch/browser.log")"

xdotool key w
sleep 1.2
copy "i w domu"
expect_left_alone "switched off again" "i w domu"

xdotool key z
for _ in $(seq 50); do kill -0 "$lumvik_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$lumvik_pid" 2>/dev/null; then
  fail "Z did not end the program"
else
  wait "$lumvik_pid"
  status=$?
  [ "$status" -eq 0 ] || fail "Z ended the program with status $status"
fi

# Under a window manager: the outer size, frame included, stays 632 x 305,
# the window stays on top and cannot be maximised.
openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
sleep 1
start_lumvik "$lumvik" "$scratch/lumvik.log" || exit 1
outer() {
  local extents size
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  # shellcheck disable=SC2086
  set -- $extents $size
  echo "$(($1 + $2 + $5))x$(($3 + $4 + $6))"
}
for _ in $(seq 20); do [ "$(outer)" = "632x305" ] && break; sleep 0.1; done
[ "$(outer)" = "632x305" ] || fail "outer size under a window manager: $(outer)"
xdotool windowsize "$window" 800 600
sleep 0.5
[ "$(outer)" = "632x305" ] || fail "outer size after a resize: $(outer)"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not always on top"
xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "can be maximised"

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "lumvik end to end: all cases passed"
