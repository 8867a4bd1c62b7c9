#!/usr/bin/env bash
# The installer end to end under wine, as a user meets it: quenzar.exe in a product folder of a
# fresh wine prefix, on an X display of its own (Xvfb), looked at on the screen, clicked and
# typed into with xdotool, and judged by its exit status and by what it leaves behind (checked
# by win32_installer_case: the log line for line, data.xml byte for byte, audio bit for bit); its
# modes without a window by what they print into redirected streams.
#
#     InstallerEndToEnd.sh PROGRAM_FOLDER CASE_PROGRAM HOLDING_DECODER WINEPREFIX READER
set -uo pipefail
program_folder=$1
case_program=$2
holding_decoder=$3
reader=$5
export WINEPREFIX=$4 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

work_win='C:\qz-e2e'
work=$WINEPREFIX/drive_c/qz-e2e
failures=0
app_pid=""
QZ_XVFB_PID=""
shot=$(mktemp -d)

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "$QZ_XVFB_PID" ] && kill "$QZ_XVFB_PID" 2>/dev/null
  rm -rf "$shot"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# A display of its own.
. "$(dirname "$0")/../../../scripts/xvfb.sh"
qz_start_xvfb || exit 1

# The prefix is made on this display: wine's desktop process, which every window of the prefix
# goes through, then draws here.
wineserver -k 2>/dev/null
rm -rf "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1 || { echo "wineboot -i failed" >&2; exit 1; }

# The window's layout, named as the tests' InstallerWindow.h names it: window_cx, alert_cy,
# button_face_y, licence_left, right_button_x (its centre), ... (see win32_installer_case).
eval "$(wine "$case_program" layout | tr -d '\r')"
[ -n "${right_button_x:-}" ] || { echo "no layout from $case_program" >&2; exit 1; }
# Points inside the licence box and the bars, away from their frames and text.
licence_inside="$((licence_right - 5)) $((licence_bottom - 5))"
bar_quarter=$(( (suite_bar_right - suite_bar_left) / 4 ))
# A point of the message box's button's face.
alert_face="$((alert_button_left + 4)) $((alert_button_top + 6))"

# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  fail "gave up waiting for $what"
  return 1
}

# The visible window of the program with a content area of CX x CY (wine's edges around it).
window_of_size() {
  local w cx cy
  for w in $(xdotool search --onlyvisible --classname quenzar.exe 2>/dev/null); do
    read -r cx cy < <(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    if [ "${cx:-0}" -ge "$1" ] && [ "$cx" -le $(($1 + 8)) ] && [ "$cy" -ge "$2" ] && [ "$cy" -le $(($2 + 8)) ]; then
      echo "$w"
      return 0
    fi
  done
  return 1
}
main_window() { wid=$(window_of_size "$window_cx" "$window_cy") && [ -n "$wid" ]; }
alert_window() { aid=$(window_of_size "$alert_cx" "$alert_cy") && [ -n "$aid" ]; }
gone_alert() { ! alert_window; }

# Reads the content area (CX x CY, centred in the X window of wine's edges) into $shot/page.rgb.
snapshot() {
  local id=$1 cx=$2 cy=$3 x y w h
  eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {print "x=" $4} /Absolute upper-left Y:/ {print "y=" $4} /Width:/ {print "w=" $2} /Height:/ {print "h=" $2}')"
  page_cx=$cx
  import -window root -crop "${cx}x${cy}+$((x + (w - cx) / 2))+$((y + (h - cy) / 2))" \
    -depth 8 "rgb:$shot/page.rgb" 2>/dev/null
}

# pixel X Y: "R,G,B" of the last snapshot.
pixel() {
  od -An -tu1 -j $(( ($2 * page_cx + $1) * 3 )) -N3 "$shot/page.rgb" | awk '{print $1 "," $2 "," $3}'
}

# expect_pixel X Y R,G,B WHAT
expect_pixel() {
  local got
  got=$(pixel "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: pixel ($1,$2) is $got instead of $3"
}

# ink X0 Y0 X1 Y1: "LEFT RIGHT BOTTOM" of the dark pixels (text) inside that rectangle of the last
# snapshot, nothing when there are none. Where text is, not its glyphs: GDI's differ from Cairo's.
ink() {
  od -An -v -tu1 -w3 "$shot/page.rgb" | awk -v cx="$page_cx" -v x0="$1" -v y0="$2" -v x1="$3" -v y1="$4" '
    { x = (NR - 1) % cx; y = int((NR - 1) / cx) }
    x >= x0 && x <= x1 && y >= y0 && y <= y1 && $1 < 128 && $2 < 128 && $3 < 128 {
      if (l == "" || x < l) l = x
      if (r == "" || x > r) r = x
      if (y > b) b = y
    }
    END { if (l != "") print l, r, b }'
}

# shows ID CX CY X Y R,G,B: a fresh snapshot has that colour at (X, Y); for waiting until a page
# is drawn.
shows() { snapshot "$1" "$2" "$3" && [ "$(pixel "$4" "$5")" = "$6" ]; }

# A click at a point of the content area, as the user's mouse gives it.
click() {
  local id=$1 x y w h
  eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {print "x=" $4} /Absolute upper-left Y:/ {print "y=" $4} /Width:/ {print "w=" $2} /Height:/ {print "h=" $2}')"
  xdotool mousemove $((x + (w - $4) / 2 + $2)) $((y + (h - $5) / 2 + $3)) click 1
}

start() {
  wine "$work_win\\Product\\Installer\\quenzar.exe" </dev/null >/dev/null 2>&1 &
  app_pid=$!
}

# finish WHAT: the program must end within a minute, with status 0.
finish() {
  local status=0
  for _ in $(seq 600); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && { fail "$1: the program did not end"; kill "$app_pid"; }
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}

make_case() {
  wine "$case_program" make "$1" "$work_win" || { fail "making the product of $1"; return 1; }
  cp "$program_folder/quenzar.exe" "$program_folder/rexshared.dll" "$work/Product/Installer/"
  if [ "$1" = held ]; then
    mv "$work/Product/Installer/rexshared.dll" "$work/Product/Installer/rexshared-real.dll"
    cp "$holding_decoder" "$work/Product/Installer/rexshared.dll"
  fi
}

check_case() {
  wine "$case_program" check "$1" "$work_win" "$2" || fail "$1, $2: what the installer left"
}

log() { cat "$WINEPREFIX/drive_c/ProgramData/Tessary/installer.log" 2>/dev/null; }
licence_logged() { log | grep -q 'Display the license'; }

# The licence page: the licence box, the two buttons, the link; no status line or bars.
expect_licence_page() {
  expect_pixel "$licence_left" "$licence_y" 100,100,100 "licence box frame"
  expect_pixel $licence_inside 0,0,80 "licence box"
  expect_pixel "$decline_left" "$decline_y" 60,60,60 "Decline frame"
  expect_pixel $((decline_left + 4)) "$button_face_y" 180,180,200 "Decline face"
  expect_pixel "$right_button_left" "$right_button_y" 60,60,60 "Accept frame"
  expect_pixel $((right_button_left + 4)) "$button_face_y" 180,180,200 "Accept face"
  expect_pixel $((link_right - 2)) $((link_top + 2)) 255,255,255 "link"
}

echo "== the licence page, then Decline"
make_case grooves
start
wait_for 120 "the installer's window" main_window && wait_for 30 "the licence page" licence_logged
wait_for 30 "the licence page drawn" shows "$wid" "$window_cx" "$window_cy" $licence_inside 0,0,80
expect_licence_page
click "$wid" "$decline_x" "$decline_y" "$window_cx" "$window_cy"
finish "Decline"
check_case grooves declined

# The Done page: a button on the right only, no bars (Accept hides Decline before itself, after
# showing the bars).
done_page() {
  snapshot "$wid" "$window_cx" "$window_cy" &&
    [ "$(pixel $((right_button_left + 4)) "$button_face_y")" = 180,180,200 ] &&
    [ "$(pixel $((decline_left + 4)) "$button_face_y")" != 180,180,200 ] &&
    [ "$(pixel "$suite_bar_left" "$suite_bar_y")" != 0,0,0 ]
}

# accept CASE: Accept on the licence page, the run to its end, then the Done page: the status line
# with text as wide as the case's final label from the line's left margin (kept in $status_text),
# the Done button on the right; Decline, the bars and the licence gone. Done ends the program.
accept() {
  local width left right margin
  click "$wid" "$right_button_x" "$right_button_y" "$window_cx" "$window_cy"
  if ! wait_for 90 "the Done page of $1" done_page; then
    finish "$1"
    return
  fi
  expect_pixel $((status_right - 2)) $((status_top + 2)) 255,255,255 "status line"
  expect_pixel "$right_button_left" "$right_button_y" 60,60,60 "Done frame"
  [ "$(pixel $licence_inside)" != 0,0,80 ] || fail "licence still shown"
  width=$(wine "$case_program" label "$1" | tr -d '\r')
  # The text begins a margin of 4 to 6 pixels inside the line.
  margin=$((status_left + 4))
  read -r left right _ < <(ink "$status_left" "$status_top" "$status_right" "$status_bottom")
  { [ -n "$left" ] && [ "$left" -ge "$margin" ] && [ "$left" -le $((margin + 2)) ] &&
    [ "$right" -ge $((margin + width - 3)) ] && [ "$right" -le $((margin + width)) ]; } ||
    fail "$1: the status line's text spans ${left:-nothing}..${right:-} instead of $margin..$((margin + width))"
  status_text="${left:-nothing}..${right:-}"
  click "$wid" "$right_button_x" "$right_button_y" "$window_cx" "$window_cy"
  finish "Done"
  check_case "$1" installed
}

# warning_once: the box about the product's folder, drawn; its message's text kept in $warning_text;
# Enter, then the licence page and no other box.
warning_once() {
  wait_for 120 "the warning" alert_window && wait_for 30 "the warning drawn" shows "$aid" "$alert_cx" "$alert_cy" $alert_face 180,180,200 || return
  warning_text=$(ink "$alert_message_left" "$alert_message_top" "$alert_message_right" "$alert_message_bottom")
  xdotool key Return
  wait_for 30 "the warning to go" gone_alert
  # The licence page drawn again where the box was.
  wait_for 30 "the installer's window" main_window &&
    wait_for 30 "the licence page drawn after the warning" shows "$wid" "$window_cx" "$window_cy" \
      "$licence_x" $(( (window_cy + alert_cy) / 2 - 10 )) 0,0,80
  ! alert_window || fail "a second box"
  licence_logged || fail "the licence page not logged"
}

echo "== Accept installs every loop, Done ends"
make_case grooves
start
wait_for 120 "the installer's window" main_window && wait_for 30 "the licence page" licence_logged
wait_for 30 "the licence page drawn" shows "$wid" "$window_cx" "$window_cy" $licence_inside 0,0,80
accept grooves
ascii_status=$status_text

echo "== through Active Accessibility alone: Accept, the run, Done"
make_case grooves
start
wait_for 120 "the installer's window" main_window && wait_for 30 "the licence page" licence_logged
wait_for 30 "the licence page drawn" shows "$wid" "$window_cx" "$window_cy" $licence_inside 0,0,80
wine "$reader" press client "Tessary RMX Installer" Accept >/dev/null ||
  fail "Accept through its accessible action"
wait_for 90 "the Done page after the accessible Accept" done_page
wine "$reader" press client "Tessary RMX Installer" Done >/dev/null ||
  fail "Done through its accessible action"
finish "Done through its accessible action"
check_case grooves installed

echo "== loops and suites that fail: the warning, an honest end, the reasons logged"
make_case failures
start
warning_once
ascii_warning=$warning_text
[ -n "$ascii_warning" ] || fail "no text in the warning"
accept failures

echo "== an earlier installation, under a name beyond ASCII: the warning once, then written into"
make_case duplicate
start
warning_once
# The name's letters have the widths of their ASCII twins' (the name of the cases before), also
# where the measure of the expected label would share a fault of the drawing's.
[ "$warning_text" = "$ascii_warning" ] ||
  fail "the warning's text spans ${warning_text:-nothing} instead of $ascii_warning (left right bottom)"
accept duplicate
[ "$status_text" = "$ascii_status" ] ||
  fail "the status line's text spans $status_text instead of its ASCII twin's $ascii_status"

echo "== no script: the script box, Enter ends"
make_case noscript
start
wait_for 120 "the script box" alert_window
wait_for 30 "the script box drawn" shows "$aid" "$alert_cx" "$alert_cy" $alert_face 180,180,200
expect_pixel "$alert_button_left" "$alert_button_y" 60,60,60 "Quit frame"
expect_pixel $alert_face 180,180,200 "Quit face"
xdotool key Return
finish "the script box"
check_case noscript noscript

echo "== no script: the script box's Quit through Active Accessibility"
make_case noscript
start
wait_for 120 "the script box" alert_window
wine "$reader" press alert "Error: Cannot install product" Quit >/dev/null ||
  fail "Quit through its accessible action"
finish "the script box through its accessible action"
check_case noscript noscript

echo "== no instrument: the install box, a click on Quit ends"
make_case noinstrument
start
wait_for 120 "the install box" alert_window
wait_for 30 "the install box drawn" shows "$aid" "$alert_cx" "$alert_cy" $alert_face 180,180,200
# The picture, left of the message.
[ "$(pixel $((alert_message_left / 2)) $((alert_cy / 2)))" != 200,200,210 ] || fail "the box's picture is missing"
click "$aid" "$alert_button_x" "$alert_button_y" "$alert_cx" "$alert_cy"
finish "the install box"
check_case noinstrument noinstrument

echo "== the close box during the run cancels cleanly"
make_case held
start
wait_for 120 "the installer's window" main_window && wait_for 30 "the licence page" licence_logged
wait_for 30 "the licence page drawn" shows "$wid" "$window_cx" "$window_cy" $licence_inside 0,0,80
click "$wid" "$right_button_x" "$right_button_y" "$window_cx" "$window_cy"
held="$work/Product/Installer/held"
wait_for 60 "the worker held in a loop" test -e "$held"
wait_for 30 "the running page drawn" shows "$wid" "$window_cx" "$window_cy" "$file_bar_x" "$file_bar_y" 65,88,164
# The running page, drawn from the worker's posted updates: the status line, the suite bar
# half full (first of two suites), the file bar two thirds full (second of three loops); no
# buttons.
expect_pixel $((status_right - 2)) $((status_top + 2)) 255,255,255 "status line"
expect_pixel "$suite_bar_left" "$suite_bar_y" 0,0,0 "suite bar frame"
expect_pixel $((suite_bar_left + bar_quarter)) "$suite_bar_y" 65,88,164 "suite bar filled"
expect_pixel $((suite_bar_right - bar_quarter / 2)) "$suite_bar_y" 0,0,40 "suite bar empty"
expect_pixel "$file_bar_x" "$file_bar_y" 65,88,164 "file bar filled"
expect_pixel $((file_bar_right - bar_quarter / 2)) "$file_bar_y" 0,0,40 "file bar empty"
[ "$(pixel $((right_button_left + 4)) "$button_face_y")" != 180,180,200 ] || fail "a button shown during the run"
xdotool key alt+F4
# The window goes at once; the loop being converted is finished first.
gone() { ! main_window; }
wait_for 30 "the window to go" gone
kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its loop"
rm -f "$held"
finish "the close box"
check_case held cancelled

# licence_page_up: the program started on a product, its licence page drawn.
licence_page_up() {
  start
  wait_for 120 "the installer's window" main_window && wait_for 30 "the licence page" licence_logged &&
    wait_for 30 "the licence page drawn" shows "$wid" "$window_cx" "$window_cy" $licence_inside 0,0,80
}

echo "== the keyboard alone: the licence has the focus, Return there accepts nothing, Tab, Tab, Return installs, Return on Done ends"
make_case grooves
if licence_page_up; then
  # The focus ring, white on the licence box's dark blue, just inside its frame.
  expect_pixel $((licence_left + 1)) "$licence_y" 255,255,255 "the licence's focus ring"
  xdotool key Return
  xdotool key Tab
  # Decline's ring, black on its face, three pixels inside; the licence still there.
  wait_for 30 "the ring on Decline" shows "$wid" "$window_cx" "$window_cy" $((decline_left + 3)) "$decline_y" 0,0,0
  expect_pixel $licence_inside 0,0,80 "the licence after Return"
  xdotool key Tab Return
  if wait_for 90 "the Done page reached by keys" done_page; then
    expect_pixel $((right_button_left + 3)) "$right_button_y" 0,0,0 "the focus ring on Done"
    xdotool key Return
  fi
  finish "the keyboard's install"
  check_case grooves installed
fi

echo "== Alt+D declines"
make_case grooves
if licence_page_up; then
  xdotool key alt+d
  finish "Alt+D"
  check_case grooves declined
fi

echo "== Escape declines"
make_case grooves
if licence_page_up; then
  xdotool key Escape
  finish "Escape"
  check_case grooves declined
fi

echo "== Alt+A accepts, Escape during the run cancels cleanly"
make_case held
if licence_page_up; then
  xdotool key alt+a
  wait_for 60 "the worker held in a loop" test -e "$held"
  wait_for 30 "the running page drawn" shows "$wid" "$window_cx" "$window_cy" "$file_bar_x" "$file_bar_y" 65,88,164
  xdotool key Escape
  wait_for 30 "the window to go after Escape" gone
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its loop (Escape)"
  rm -f "$held"
  finish "Escape during the run"
  check_case held cancelled
fi

echo "== through Active Accessibility alone: Decline"
make_case grooves
if licence_page_up; then
  wine "$reader" press client "Tessary RMX Installer" Decline >/dev/null ||
    fail "Decline through its accessible action"
  finish "Decline through its accessible action"
  check_case grooves declined
fi

echo "== through Active Accessibility alone: Accept, then the window's Close during the run cancels cleanly"
make_case held
if licence_page_up; then
  wine "$reader" press client "Tessary RMX Installer" Accept >/dev/null ||
    fail "Accept through its accessible action (held)"
  wait_for 60 "the worker held in a loop" test -e "$held"
  wait_for 30 "the running page drawn" shows "$wid" "$window_cx" "$window_cy" "$file_bar_x" "$file_bar_y" 65,88,164
  # The reader's last calls wait for the program, whose window's thread finishes the loop in
  # hand before it answers again: the reader runs on while the loop is let go.
  timeout 120 wine "$reader" close client "Tessary RMX Installer" >/dev/null &
  reader_pid=$!
  wait_for 30 "the window to go after the accessible Close" gone
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its loop (accessible Close)"
  rm -f "$held"
  finish "the window's accessible Close during the run"
  wait "$reader_pid" || fail "the window's Close through its default action"
  check_case held cancelled
fi

echo "== no script: Space on the box's button ends"
make_case noscript
start
wait_for 120 "the script box" alert_window
wait_for 30 "the script box drawn" shows "$aid" "$alert_cx" "$alert_cy" $alert_face 180,180,200
# The box's one button has the focus and shows its ring.
expect_pixel $((alert_button_left + 3)) "$alert_button_y" 0,0,0 "the focus ring on Quit"
xdotool key space
finish "Space on the script box"
check_case noscript noscript

echo "== the modes without a window print into redirected streams"
# (A GUI program that Windows starts from a console without them joins that console instead.)
# expect_line WHAT STATUS WANTED FILE ACTUAL_STATUS: FILE holds the line WANTED (CR LF or not).
expect_line() {
  [ "$5" -eq "$2" ] || fail "$1: exit status $5 instead of $2"
  tr -d '\r' <"$4" | grep -Fxq -- "$3" || fail "$1: no line '$3' in: $(cat "$4")"
}
program="$work_win\\Product\\Installer\\quenzar.exe"
usage='Usage: quenzar [OPTION]...'
hint="quenzar: --unattended installs only with --accept-license; read the licence with 'quenzar --show-license' first"
wine "$program" --help >"$shot/out" 2>/dev/null
expect_line "--help into a file" 0 "$usage" "$shot/out" $?
wine "$program" --help 2>/dev/null | cat >"$shot/out"
expect_line "--help into a pipe" 0 "$usage" "$shot/out" "${PIPESTATUS[0]}"
wine "$program" --unattended >/dev/null 2>"$shot/out"
expect_line "--unattended's hint into a file" 2 "$hint" "$shot/out" $?
# Redirected by a Windows parent.
wine cmd /c "$program --help > $work_win\\help.txt" >/dev/null 2>&1
expect_line "--help into a file of cmd's" 0 "$usage" "$work/help.txt" $?

echo "== the user's display language, and --lang"
cp -r "$program_folder/locale" "$work/Product/Installer/"
# Wine takes the display language from LC_ALL; from LANG only when that locale is generated.
LC_ALL=de_DE.UTF-8 wine "$program" --help >"$shot/out" 2>/dev/null
expect_line "--help for a German user" 0 'Aufruf: quenzar [OPTION]...' "$shot/out" $?
LC_ALL=de_DE.UTF-8 wine "$program" --lang ja --help >"$shot/out" 2>/dev/null
expect_line "--help with --lang ja" 0 '使い方: quenzar [オプション]...' "$shot/out" $?

echo "== every scale (LogPixels 96, 120, 144, 192): size, sharp edges, the text's height, a click"
# scaled V: toolkit edge V on the screen at the scale of $q quarters (halves up).
scaled() { echo $(( ($1 * q + 2) / 4 )); }
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
# run_of X Y DX DY N: the N pixels from (X, Y) on in steps of (DX, DY) of the last snapshot.
run_of() {
  local i
  for i in $(seq 0 $(($5 - 1))); do pixel $(($1 + i * $3)) $(($2 + i * $4)); done
}
# ink_rows X0 Y0 X1 Y1 R,G,B: how many rows from the first to the last that hold a pixel of
# another colour inside that rectangle of the last snapshot.
ink_rows() {
  od -An -v -tu1 -w3 "$shot/page.rgb" | awk -v cx="$page_cx" -v x0="$1" -v y0="$2" -v x1="$3" -v y1="$4" -v back="$5" '
    { x = (NR - 1) % cx; y = int((NR - 1) / cx) }
    x >= x0 && x <= x1 && y >= y0 && y <= y1 && ($1 "," $2 "," $3) != back {
      if (first == "" || y < first) first = y
      if (y > last) last = y
    }
    END { print (first == "" ? 0 : last - first + 1) }'
}
ink_one=0
colours_one=""
for dpi in 96 120 144 192; do
  q=$(( (dpi + 12) / 24 ))
  thick=$(( q / 4 ))
  scx=$(scaled "$window_cx") scy=$(scaled "$window_cy")
  scaled_window() { sid=$(window_of_size "$scx" "$scy") && [ -n "$sid" ]; }
  set_dpi "$dpi"
  make_case grooves
  start
  if ! { wait_for 120 "the window of $scx x $scy at $dpi dpi" scaled_window &&
         wait_for 30 "the licence page at $dpi dpi" shows "$sid" "$scx" "$scy" \
           "$(scaled $((licence_right - 5)))" "$(scaled $((licence_bottom - 5)))" 0,0,80; }; then
    finish "$dpi dpi"
    continue
  fi
  cp "$shot/page.rgb" "$shot/scale-$dpi.rgb"
  echo "   $dpi dpi: $scx x $scy"
  # Accept's right edge on a row of its face, from its last screen pixel inwards over four
  # toolkit pixels: the frame as thick as the scale's whole part, then only the colours that
  # the page shows there at 96 dpi (the face's and the inner edge's).
  right=$(( $(scaled $((right_button_right + 1))) - 1 ))
  edge=$(run_of "$right" "$(scaled "$button_face_y")" -1 0 $((right - $(scaled $((right_button_right - 3))) + 1)))
  [ "$dpi" -eq 96 ] && colours_one=$(sort -u <<<"$edge")
  frames=$(grep -c '^60,60,60$' <<<"$edge")
  [ "$frames" -eq "$thick" ] || fail "$dpi dpi: Accept's right edge is $frames pixels thick instead of $thick"
  head -n "$thick" <<<"$edge" | grep -qv '^60,60,60$' && fail "$dpi dpi: Accept's frame is not its outermost pixel"
  others=$(grep -cvxF -f <(echo "$colours_one") <<<"$edge")
  [ "$others" -eq 0 ] || fail "$dpi dpi: Accept's edge blends: $(tr '\n' ' ' <<<"$edge")"
  # The licence's first line at the scale's height.
  # Inside the focus ring, which lies just inside the box's frame.
  ink=$(ink_rows "$(scaled $((licence_left + 2)))" "$(scaled $((licence_top + 2)))" \
    $(( $(scaled $((licence_right - 1))) - 1 )) $(( $(scaled $((licence_top + 18))) - 1 )) 0,0,80)
  [ "$dpi" -eq 96 ] && ink_one=$ink
  [ "$ink" -ge $(( (ink_one * q - 4 - q) / 4 )) ] && [ "$ink" -le $(( (ink_one * q + 4 + q) / 4 )) ] ||
    fail "$dpi dpi: the licence's text is $ink rows high, $ink_one at 96 dpi"
  # Accept where the screen shows it, then Done at the same place.
  click "$sid" "$(scaled "$right_button_x")" "$(scaled "$right_button_y")" "$scx" "$scy"
  scaled_done() {
    snapshot "$sid" "$scx" "$scy" &&
      [ "$(pixel "$(scaled $((decline_left + 4)))" "$(scaled "$button_face_y")")" != 180,180,200 ] &&
      [ "$(pixel "$(scaled $((right_button_left + 4)))" "$(scaled "$button_face_y")")" = 180,180,200 ]
  }
  wait_for 90 "the Done page at $dpi dpi" scaled_done &&
    click "$sid" "$(scaled "$right_button_x")" "$(scaled "$right_button_y")" "$scx" "$scy"
  finish "$dpi dpi"
  check_case grooves installed
done
set_dpi 96
if [ -n "${QZ_SCREENSHOTS:-}" ]; then
  mkdir -p "$QZ_SCREENSHOTS"
  for f in "$shot"/scale-*.rgb; do
    [ -e "$f" ] || continue
    d=$(basename "$f" .rgb | cut -d- -f2)
    q=$(( (d + 12) / 24 ))
    convert -size "$(scaled "$window_cx")x$(scaled "$window_cy")" -depth 8 "rgb:$f" "$QZ_SCREENSHOTS/win32-$d-dpi.png"
  done
fi

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "All cases passed."
