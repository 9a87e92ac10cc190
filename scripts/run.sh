#!/usr/bin/env bash
# Runs the suite's main job. The editor and the player do not exist yet, so
# there is nothing to run; this says so plainly and exits non-zero.
set -euo pipefail
echo "Orbelin: nothing runs yet - the player and the editor are not built so far." >&2
echo "Use 'bash scripts/test.sh' to build the libraries and run their tests." >&2
exit 1
