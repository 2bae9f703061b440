#!/usr/bin/env bash
# What LibreOffice, AbiWord and pandoc read of RTF files, as a structural summary:
#   scripts/other-readers.sh FILE...
#   scripts/other-readers.sh --compare ORIGINAL SAVED
# See scripts/other_readers.py --help for the options.
exec python3 "$(dirname "$0")/other_readers.py" "$@"
