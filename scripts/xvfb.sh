# The one way our scripts start a virtual X display (sourced by scripts/test, scripts/demo,
# scripts/demo-windows, bench/run and the wine end-to-end test):
#
#   qz_start_xvfb   starts Xvfb on a display number it picks itself, exports DISPLAY and sets
#                   QZ_XVFB_PID, which the caller kills when it is done.
#
# -noreset: a server that resets when its last client leaves can drop the next one's connection.
qz_start_xvfb() {
  local number
  exec {qz_xvfb_fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -noreset -nolisten tcp 2>/dev/null)
  QZ_XVFB_PID=$!
  read -r -t 20 number <&"$qz_xvfb_fd" || { echo "Xvfb did not start." >&2; return 1; }
  export DISPLAY=":$number"
}
