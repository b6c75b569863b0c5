#!/usr/bin/env bash
# Prints VORN's report through a private CUPS server and compares what reaches the queue's
# device with the report.
#
# The server listens on a socket of its own in a temporary directory, with its own
# configuration, and has raw queues and a queue that takes PDF only (as a driverless
# printer's does), each with a tiny backend of ours as its device that copies the job to a
# file. The test binary prints through VORN's printer layer (the PrivateCupsTest cases,
# which run only here), and this script checks what came out, then stops the server: the
# raw queues get the report's bytes unchanged, the PDF queue a PDF whose text holds the
# report's lines. A stopped queue and one that rejects jobs must give the printer dialog.
#
# Usage: private_cups_print.sh <path of vorn_tests> <the report fixture it prints>
set -euo pipefail

tests_binary=$1
fixture=$2
started=$(date +%s%N)

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the private CUPS server runs its backend as root"
    exit 77
fi
for tool in cupsd lpadmin lpstat cupsdisable cupsenable cupsreject cupsaccept pdftotext iconv; do
    if ! command -v "$tool" >/dev/null && [ ! -x "/usr/sbin/$tool" ]; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
export PATH="$PATH:/usr/sbin"

dir=$(mktemp -d /tmp/vorn-cups-XXXXXX)
chmod 755 "$dir"
server_pid=
finish() {
    local status=$?
    if [ -n "$server_pid" ]; then
        kill -TERM "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ] && [ -f "$dir/log/error_log" ]; then
        echo "--- error_log of the private CUPS server"
        cat "$dir/log/error_log"
    fi
    rm -rf "$dir"
    exit "$status"
}
trap finish EXIT

mkdir -p "$dir"/{etc,bin/backend,spool,cache,state,tmp,log}
for part in daemon filter notifier cgi-bin monitor driver; do
    if [ -e "/usr/lib/cups/$part" ]; then
        ln -s "/usr/lib/cups/$part" "$dir/bin/$part"
    fi
done

# The device: copies the job (the file named as the sixth argument, or standard input) to
# the path after "capture:" in the device URI.
cat >"$dir/bin/backend/capture" <<'EOF'
#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct capture "Unknown" "VORN test capture"'
    exit 0
fi
out=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then
    cat "$6" >"$out.part"
else
    cat >"$out.part"
fi
mv "$out.part" "$out"
EOF
chmod 0700 "$dir/bin/backend/capture"

cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
ServerBin $dir/bin
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/state/printcap
SystemGroup root
EOF

cat >"$dir/etc/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing No
WebInterface No
DefaultAuthType Basic
LogLevel warn
<Location />
  Order allow,deny
  Allow localhost
</Location>
EOF

# Nothing of the user's own printing setup may lead the job elsewhere.
export CUPS_SERVER="$dir/cups.sock"
export HOME="$dir"
unset PRINTER LPDEST

cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" &
server_pid=$!

# lpstat -r exits with 0 even while the server is down: its text tells.
wait_until() {
    local what=$1
    shift
    for _ in $(seq 500); do
        if "$@"; then
            return 0
        fi
        sleep 0.01
    done
    echo "timed out waiting for $what"
    return 1
}
server_running() { lpstat -r 2>/dev/null | grep -q "is running"; }
wait_until "the private CUPS server" server_running

lpadmin -p vornraw -E -v "capture:$dir/out.bin" -m raw 2>/dev/null
lpadmin -p vornother -E -v "capture:$dir/other.bin" -m raw 2>/dev/null
# A printer that takes PDF and nothing else: the PPD's one filter passes PDF on unchanged.
cat >"$dir/vornpdf.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VORNPDF.PPD"
*Manufacturer: "VORN"
*Product: "(VORN test PDF printer)"
*ModelName: "VORN test PDF printer"
*ShortNickName: "VORN test PDF printer"
*NickName: "VORN test PDF printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
EOF
lpadmin -p vornpdf -E -v "capture:$dir/pdf.bin" -P "$dir/vornpdf.ppd" 2>/dev/null
lpadmin -d vornraw

run_case() {
    VORN_PRIVATE_CUPS="$dir" "$tests_binary" --gtest_brief=1 --gtest_filter="PrivateCupsTest.$1"
}

# A report printed in full reaches the device byte for byte.
run_case PrintsTheReportThroughTheDefaultQueue
job_done() { [ -f "$dir/$2" ] && [ -z "$(lpstat -o "$1")" ]; }
wait_until "the print job" job_done vornraw out.bin
cmp "$fixture" "$dir/out.bin"
lpstat -W completed -o vornraw | grep -q "vornraw-1 "

# Another destination, chosen the way the user chooses one for every program.
PRINTER=vornother run_case PrintsTheReportThroughTheDefaultQueue
wait_until "the print job on the other queue" job_done vornother other.bin
cmp "$fixture" "$dir/other.bin"

# A queue that takes PDF: the report typeset, holding the report's lines. pdftotext sets
# the lines out in columns of its own reckoning, so the lines are compared word by word.
words_of_lines() { tr -d '\r\f' | sed -e 's/^ *//' -e 's/ *$//' -e 's/  */ /g' | grep -v '^$'; }
PRINTER=vornpdf run_case PrintsTheReportThroughTheDefaultQueue
wait_until "the print job on the PDF queue" job_done vornpdf pdf.bin
[ "$(head -c 5 "$dir/pdf.bin")" = "%PDF-" ]
diff <(iconv -f CP437 -t UTF-8 "$fixture" | words_of_lines) \
    <(pdftotext -layout -enc UTF-8 "$dir/pdf.bin" - | words_of_lines)

# A queue that will not print now: the printer dialog, and no job left behind.
cupsdisable vornraw
run_case StoppedOrRejectingQueueShowsThePrinterDialog
cupsenable vornraw
cupsreject vornraw
run_case StoppedOrRejectingQueueShowsThePrinterDialog
cupsaccept vornraw
[ -z "$(lpstat -o vornraw)" ]

echo "private CUPS print test: $((($(date +%s%N) - started) / 1000000)) ms"
