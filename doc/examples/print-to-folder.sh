#!/bin/bash
# Prints the three samples on a CUPS scheduler of its own, whose one queue
# keeps each job it receives as a PDF in a folder, and stops the scheduler.
# Nothing of the machine's own CUPS is used or changed. Run it as root, in
# the repository's folder, with BillPrintZENLOR on the PATH:
#
#   doc/examples/print-to-folder.sh [FOLDER]
#
# FOLDER (default printed/) receives the jobs, job-1.pdf, ..., each with its
# title and copies in job-N.txt; the scheduler's own files are in FOLDER/cups.
set -euo pipefail
export PATH=$PATH:/usr/sbin
out=$(mkdir -p "${1:-printed}" && cd "${1:-printed}" && pwd)
cups=$out/cups
# Filters run as the user lp: every folder on their way must be open to it.
chmod 755 "$out"
mkdir -p -m 755 "$cups"/{etc,state,cache,spool,tmp,log,bin/backend,client}

# The scheduler's programs are Debian's, but for a backend of its own,
# "keep", which copies each job into the folder its device URI names.
for folder in filter daemon driver cgi-bin monitor notifier; do
  ln -sfn "/usr/lib/cups/$folder" "$cups/bin/$folder"
done
cat >"$cups/bin/backend/keep" <<'EOF'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct keep "Unknown" "Keeps every job"'; exit 0; fi
dir=${DEVICE_URI#keep:}
if [ -n "$6" ]; then cp "$6" "$dir/.job-$1"; else cat >"$dir/.job-$1"; fi || exit 1
printf 'title=%s\ncopies=%s\n' "$3" "$4" >"$dir/job-$1.txt"
mv "$dir/.job-$1" "$dir/job-$1.pdf"
EOF
chmod 700 "$cups/bin/backend/keep"  # a backend only its owner may run runs as root

cat >"$cups/etc/cupsd.conf" <<EOF
Listen $cups/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
LogLevel warn
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
cat >"$cups/etc/cups-files.conf" <<EOF
ServerRoot $cups/etc
ServerBin $cups/bin
StateDir $cups/state
CacheDir $cups/cache
RequestRoot $cups/spool
TempDir $cups/tmp
AccessLog $cups/log/access_log
ErrorLog $cups/log/error_log
PageLog $cups/log/page_log
Printcap $cups/printcap
EOF
: >"$cups/client/client.conf"

cupsd -f -c "$cups/etc/cupsd.conf" -s "$cups/etc/cups-files.conf" </dev/null >"$cups/log/cupsd.out" 2>&1 &
scheduler=$!
echo "$scheduler" >"$cups/cupsd.pid"
trap 'kill "$scheduler" 2>/dev/null; wait "$scheduler" 2>/dev/null || true' EXIT
# Every client (lpadmin, lpstat, the program) finds this scheduler and no other.
export CUPS_SERVER=$cups/cups.sock CUPS_SERVERROOT=$cups/client HOME=$cups
unset PRINTER LPDEST
# Wait (up to 30 s, a busy machine's start) until it answers. lpstat -r exits
# with 0 whether it runs or not: its words tell.
listening() { [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; }
for _ in $(seq 600); do
  listening && break
  kill -0 "$scheduler" 2>/dev/null || { cat "$cups/log/cupsd.out" >&2; exit 1; }
  sleep 0.05
done
listening || { echo "the scheduler does not answer on $cups/cups.sock" >&2; exit 1; }
echo "scheduler $scheduler on ${1:-printed}/cups/cups.sock"

# The queue "folder", the default, keeps what it receives in $out.
lpadmin -p folder -E -v "keep:$out" -m raw 2>/dev/null  # raw queues are deprecated: say nothing of it
lpadmin -d folder
lpstat -d

# The samples, each one print job; --keep leaves them in examples/.
for sample in statement confirmation certificate; do
  BillPrintZENLOR --keep "examples/$sample.txt"
done

# Done when the scheduler says it has no job left that is not completed (up
# to 60 s); an lpstat that fails says nothing.
completed() { pending=$(lpstat -o folder) && [ -z "$pending" ]; }
for _ in $(seq 1200); do
  completed && break
  sleep 0.05
done
completed || { echo "jobs not completed: ${pending:-the scheduler does not answer}" >&2; exit 1; }
for record in "$out"/job-*.txt; do
  job=${record%.txt}
  echo "$(basename "$job").pdf: $(head -1 "$record"), pages=$(pdfinfo "$job.pdf" | sed -n "s/^Pages: *//p")"
done
kill "$scheduler"
wait "$scheduler" || true
trap - EXIT
echo "scheduler $scheduler stopped"
