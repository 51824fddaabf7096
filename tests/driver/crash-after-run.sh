#!/usr/bin/env bash
# Runs the command given, then dies of a segmentation fault as a program whose exit crashed
# does, with the crash handler's first line: the end-to-end runner must fail the run.
"$@" || exit $?
echo "FATAL: dunmo-order received signal 11 (Segmentation fault); what happened before it:" >&2
kill -SEGV $$
