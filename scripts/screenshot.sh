#!/bin/sh
# Takes a picture of the real main window over the sample catalogue, under Xvfb, for the README.
# Builds the program when it is not built yet; makes a fresh sample catalogue from
# resources/sample-catalogue.csv, so the picture never shows a catalogue typed into since.
# Needs Xvfb (xvfb), xwininfo (x11-utils) and import (imagemagick): scripts/install-deps.sh
# --screenshots installs them.
# Usage: scripts/screenshot.sh [PNG]   (default docs/main-window.png)
set -eu
unset CDPATH
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/main-window.png"}
. "$root/scripts/window-picture.sh"
picture_needs Xvfb xwininfo import
picture_build tomariy tomariy-catalogue

picture_program_folder "$root/resources/sample-catalogue.csv"
picture_display
picture_start
# The main window is the one whose title names the catalogue.
picture_take "$(picture_window Томарий)" "$out"
