#!/bin/sh
# Prepares a machine without systemd (a CI runner) for the real print test: starts the CUPS
# scheduler when it is not running, makes a PDF queue the default printer and has cups-pdf write
# every job into one known folder. Installs nothing (scripts/install-deps.sh --tests does that) and
# may be run again at any time.
# Usage: scripts/start-cups.sh     (prints the folder that receives the PDF files)
set -eu

queue=PDF
refusing_queue=PDF-Refusing
ppd=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
out_dir=/var/spool/cups-pdf/ANONYMOUS
cups_pdf_conf=/etc/cups/cups-pdf.conf

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The administration commands live in /usr/sbin, which a user's PATH may leave out.
cupsd=/usr/sbin/cupsd
lpadmin=/usr/sbin/lpadmin
cupsreject=/usr/sbin/cupsreject

for tool in "$cupsd" "$lpadmin" "$cupsreject" lpstat; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: run scripts/install-deps.sh --tests" >&2
        exit 1
    fi
done
if [ ! -f "$cups_pdf_conf" ]; then
    echo "cups-pdf is missing: run scripts/install-deps.sh --tests" >&2
    exit 1
fi

# cups-pdf reads its configuration for every job, so the folder can be set before or after the
# scheduler starts; it must be one that every job user may write into.
$sudo mkdir -p "$out_dir"
$sudo chmod 1777 "$out_dir"
if grep -q '^Out ' "$cups_pdf_conf"; then
    $sudo sed -i "s|^Out .*|Out $out_dir|" "$cups_pdf_conf"
else
    echo "Out $out_dir" | $sudo tee -a "$cups_pdf_conf" >/dev/null
fi

scheduler_running() {
    # lpstat -r exits with 0 whether or not the scheduler runs, so its text decides.
    [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]
}

if ! scheduler_running; then
    # cupsd puts itself into the background once it is ready to take connections.
    $sudo "$cupsd"
    deadline=$(( $(date +%s) + 30 ))
    until scheduler_running; do
        if [ "$(date +%s)" -ge "$deadline" ]; then
            echo "the CUPS scheduler did not answer within 30 s" >&2
            exit 1
        fi
        sleep 0.2
    done
fi

$sudo "$lpadmin" -p "$queue" -E -v cups-pdf:/ -m "$ppd"
$sudo "$lpadmin" -d "$queue"

# A second queue that turns every job away, so that a test can see a refusal of the print system.
$sudo "$lpadmin" -p "$refusing_queue" -E -v cups-pdf:/ -m "$ppd"
$sudo "$cupsreject" "$refusing_queue"

echo "$out_dir"
