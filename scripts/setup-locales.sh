#!/usr/bin/env bash
# Generates a locale with a comma as decimal separator, so that the tests
# can check that number conversions ignore the locale.
set -euo pipefail
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "warning: cannot generate de_DE.UTF-8; locale tests will be skipped" >&2
