#!/bin/sh
# Prepares a machine without systemd (a CI runner) for the real print tests: starts the CUPS
# scheduler when it is not running and adds a cups-pdf queue PDF and a queue PDF-Refusing that
# turns every job away. The default printer is left alone: the tests name their queue. Installs
# nothing (scripts/install-deps.sh --tests does that) and may be run again at any time.
# Usage: scripts/start-cups.sh     (prints the folder that receives the tests' PDF files)
set -eu

queue=PDF
refusing_queue=PDF-Refusing
ppd=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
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

# The tests print under CUPS user names of their own, unknown to the system, whose jobs cups-pdf
# writes as its anonymous user into AnonDirName; an empty AnonUser turns such jobs away.
if grep -q '^AnonUser[[:space:]]*$' "$cups_pdf_conf"; then
    echo "cups-pdf takes no anonymous jobs (AnonUser is empty in $cups_pdf_conf)" >&2
    exit 1
fi
out_dir=$(sed -n 's/^AnonDirName[[:space:]]\{1,\}//p' "$cups_pdf_conf" | tail -n 1)
out_dir=${out_dir:-/var/spool/cups-pdf/ANONYMOUS}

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

# A second queue that turns every job away, so that a test can see a refusal of the print system.
$sudo "$lpadmin" -p "$refusing_queue" -E -v cups-pdf:/ -m "$ppd"
$sudo "$cupsreject" "$refusing_queue"

echo "$out_dir"
