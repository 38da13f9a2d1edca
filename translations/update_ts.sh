#!/usr/bin/env bash
# Collects every tr() text of the source tree into the two translation files.
# Existing translations are kept; new texts arrive unfinished and need their
# English (DAQ_en.ts) or Chinese (DAQ_zh.ts: the text itself) translation.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
dirs=$(ls -d app platform store instruments drivers setup acquisition calibration reports settings xlsx 2>/dev/null)
lupdate -locations none -no-obsolete $dirs -target-language zh_CN -ts translations/DAQ_zh.ts
lupdate -locations none -no-obsolete $dirs -target-language en -ts translations/DAQ_en.ts
