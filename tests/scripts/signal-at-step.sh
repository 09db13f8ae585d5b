# shellcheck shell=bash
# Read by bash at start (BASH_ENV): the script sends itself SIGTERM just before the
# simple command numbered FISHTANK_SIGNAL_AT (from 1, counting those of its functions
# and subshells too), as if the signal had come from outside at that moment.
set -o functrace
fishtank_step=0
trap 'fishtank_step=$((fishtank_step + 1)); [ "$fishtank_step" != "${FISHTANK_SIGNAL_AT:-0}" ] || kill -TERM $$' DEBUG
