#!/usr/bin/env bash
# Prints deb-src lines for the machine's own Debian release, taken from its apt sources (both
# the one-line and the deb822 format), so the source packages come from the archive the machine
# already uses. Only entries for the release's main suite are turned over.
set -euo pipefail
. /etc/os-release
suite="${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}"
shopt -s nullglob
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # deb [options] uri suite components...
    awk -v suite="$suite" '
        $1 == "deb" {
            i = 2; opts = ""
            if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
            if ($(i + 1) != suite) next
            line = "deb-src" opts
            for (j = i; j <= NF; j++) line = line " " $j
            print line
        }' "$f"
done
for f in /etc/apt/sources.list.d/*.sources; do
    awk -v suite="$suite" '
        function flush() {
            if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "")
                for (n = split(suites, s, " "); n > 0; n--)
                    if (s[n] == suite) {
                        split(uris, u, " ")
                        print "deb-src" (signed != "" ? " [signed-by=" signed "]" : "") " " u[1] " " suite " " comps
                    }
            types = uris = suites = comps = signed = enabled = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        {
            key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
            if (key == "types") types = $0
            else if (key == "uris") uris = $0
            else if (key == "suites") suites = $0
            else if (key == "components") comps = $0
            else if (key == "signed-by") signed = $0
            else if (key == "enabled") enabled = tolower($0)
        }
        END { flush() }' "$f"
done
